// IESherpa over a web-browser control: navigation, the page's name and URL, and the selection as
// clipboard HTML read from the document while the user's clipboard stays as it was.
#include <QApplication>
#include <QClipboard>

#include "client/IESherpa/IESherpa.h"
#include "platform/web/tests/web_view_fixture.h"

namespace {

using tamsel::testing::kViewWaitMs;
using tamsel::testing::RunUntil;

class IESherpaTest : public tamsel::testing::WebViewTest, public BrowserSource {
 protected:
  Face<IWebBrowser2> GetBrowser() override { return Face<IWebBrowser2>(browser_); }

  // Navigates through the automation and waits for the document.
  void Show(IESherpa& sherpa, const std::string& url) {
    const int before = events_->completes;
    ASSERT_TRUE(sherpa.Navigate(url));
    ASSERT_TRUE(RunUntil([&] { return events_->completes > before; }, kViewWaitMs));
  }
};

// The selection is read through the document; the clipboard is neither replaced nor read as if
// it were the page's selection.
TEST_F(IESherpaTest, SelectionReadLeavesTheClipboardAlone) {
  IESherpa sherpa(this);
  // No document yet: every getter answers empty.
  EXPECT_TRUE(sherpa.GetDocument().IsEmpty());
  EXPECT_FALSE(sherpa.CanCopy());
  EXPECT_EQ(sherpa.GetUrl(), "");

  QApplication::clipboard()->setText(QStringLiteral("foreign clipboard text"));

  Show(sherpa, "tamtest://edit");
  EXPECT_EQ(sherpa.GetLocationName(), "edit page");
  EXPECT_EQ(sherpa.GetUrl(), "tamtest://edit/");
  EXPECT_FALSE(sherpa.CanCopy());
  EXPECT_EQ(sherpa.GetSelectionHtml(), "");

  Show(sherpa, "tamtest://select");
  ASSERT_TRUE(RunUntil([&] { return sherpa.CanCopy(); }, kViewWaitMs));
  const std::string clip = sherpa.GetSelectionHtml();
  EXPECT_EQ(clip.rfind("Version:0.9\r\nStartHTML:", 0), 0u) << clip;
  EXPECT_NE(clip.find("\r\nSourceURL:tamtest://select/\r\n<html>"), std::string::npos) << clip;
  EXPECT_NE(clip.find("<!--StartFragment--><p id=\"para\">Picked <b>words</b> here</p>"
                      "<!--EndFragment-->"),
            std::string::npos)
      << clip;
  EXPECT_EQ(clip.find("Other text"), std::string::npos);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("foreign clipboard text"));

  // The whole page, with nothing left selected afterwards.
  const std::string all = sherpa.GetAllText(true);
  EXPECT_NE(all.find("Picked <b>words</b> here</p><p>Other text</p>"), std::string::npos) << all;
  EXPECT_FALSE(sherpa.CanCopy());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("foreign clipboard text"));
}

}  // namespace
