// A document of this computer in the browser's HTML view on an X display of the test's own, opened
// as the user opens one ("Open a URL" with its path) and driven by clicks through the display: it
// reads no file of the user's and reaches nothing of the web, also while its own history.back(),
// history.forward() and history.go(-1) wait for a web page the server holds; the page's own Back
// and Forward (its context menu) still reach the web page and the document, and are enabled as
// the history allows.
#include <QUrl>
#include <QWebEngineHistory>
#include <algorithm>
#include <optional>

#include "browser/TreePane/TreePaneIds.h"
#include "browser/tests/frame_display_fixture.h"
#include "platform/base/files.h"
#include "testsupport/dialog_answer.h"
#include "testsupport/local_http_server.h"
#include "testsupport/menu_answer.h"
#include "testsupport/prying_page.h"
#include "testsupport/x_input.h"

namespace browsertest {
namespace {

using tamsel::testing::HeldBack;
using tamsel::testing::LocalServer;
using tamsel::testing::NotStored;
using tamsel::testing::PryingLeaks;
using tamsel::testing::PryingReadNothing;
using tamsel::testing::RunUntil;

std::string Page(const std::string& title) {
  return "<!doctype html><html><head><title>" + title + "</title></head><body>" + title +
         "</body></html>";
}

std::string FileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

class LocalPageDisplayTest : public FrameDisplayTest {
 protected:
  void SetUp() override {
    FrameDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (const std::string why = tamsel::testing::XInputMissing(); !why.empty())
      GTEST_SKIP() << "needs input through the display: " << why;
  }

  // The screen point of the middle of the page's element; nothing when the page has none.
  std::optional<QPoint> ElementMiddle(const std::string& selector) {
    QWebEngineView* view = WebView();
    const std::optional<QPoint> at = tamsel::testing::ElementMiddle(view, selector);
    return at ? std::optional<QPoint>(view->mapToGlobal(*at)) : std::nullopt;
  }
  // Clicks the page's element through the display until `shown`.
  bool ClickUntil(const std::string& selector, const std::function<bool()>& shown) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (const std::optional<QPoint> at = ElementMiddle(selector))
        if (tamsel::testing::ClickAt(at->x(), at->y()) && RunUntil(shown, 3000)) return true;
      RunUntil([] { return false; }, 200);
    }
    return false;
  }
  // Opens the page's context menu through the display and chooses the entry through the display;
  // notes which of "Back" and "Forward" the menu offered enabled. Whether the entry was chosen.
  bool ChooseFromPageMenu(const std::string& entry) {
    QWebEngineView* view = WebView();
    const QPoint at = view->mapToGlobal(QPoint(view->width() - 40, view->height() - 40));
    tamsel::testing::MenuAnswer menu(entry, true);
    // A page just shown may not take input yet.
    for (int attempt = 0; attempt < 4 && !menu.Answered(); ++attempt) {
      if (!tamsel::testing::RightClickAt(at.x(), at.y())) return false;
      RunUntil([&] { return menu.Answered(); }, 2500);
    }
    if (!menu.Answered()) return false;
    enabled_.clear();
    for (const std::string& text : menu.EnabledEntries())
      if (text == "Back" || text == "Forward") enabled_ += (enabled_.empty() ? "" : " ") + text;
    const std::vector<std::string>& offered = menu.EnabledEntries();
    return std::find(offered.begin(), offered.end(), entry) != offered.end();
  }
  // The addresses of the page's history from the first web page on, the current entry's marked
  // "*" (the start page and the tree's pages come before).
  std::vector<std::string> HistoryFromWebPage() {
    std::vector<std::string> entries;
    QWebEngineHistory* history = WebView()->page()->history();
    const QList<QWebEngineHistoryItem> items = history->items();
    for (int i = 0; i < items.size(); ++i) {
      const std::string url = items[i].url().toString(QUrl::FullyEncoded).toStdString();
      if (entries.empty() && url.compare(0, 4, "http") != 0) continue;
      entries.push_back(url + (i == history->currentItemIndex() ? " *" : ""));
    }
    return entries;
  }
  std::string Got() {
    QWebEngineView* view = WebView();
    return tamsel::testing::PryingGot(view ? view->page() : nullptr, kPageWaitMs);
  }

  std::string enabled_;  // "Back", "Forward", "Back Forward" or "": the last page menu's
};

// Regression: while a document of this computer went back, forward or back by one to a web page,
// every page of this computer could reach the network until the page arrived: a document that had
// read a file of the user's by script sent it out hundreds of times.
TEST_F(LocalPageDisplayTest, ADocumentReachesNothingWhileItsHistoryWaitsForTheWeb) {
  LocalServer web;
  web.Set("/page", NotStored(Page("Web page")));
  web.Set("/after", NotStored(Page("After")));
  ASSERT_TRUE(CreateDirectories(home() + "/documents"));
  const std::string secret = home() + "/documents/secret.txt";
  ASSERT_TRUE(WriteFileAtomically(secret, tamsel::testing::kPryingSecret));
  const std::string document = home() + "/documents/prying.html";
  ASSERT_TRUE(WriteFileAtomically(
      document, tamsel::testing::PryingPage(FileUrl(secret), web.Url(""), web.Url("/after"))));

  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->Tree().NavigateToUrl(web.Url("/page")));
  ASSERT_TRUE(WaitForTitle("Web page")) << Title();
  // "Open a URL" from the tree's menu, with the document's path typed into its box.
  {
    bool typed = false;
    tamsel::testing::DialogAnswer box([&](Dialog& dialog) {
      Window* edit = Window::FromHandle(dialog.GetDlgItem(IDC_URL_EDIT));
      typed = edit && RunUntil([&] { return edit->Widget()->hasFocus(); }, 5000) &&
              tamsel::testing::TypeText(document) && tamsel::testing::PressKey("Return");
    });
    tamsel::testing::MenuAnswer menu("Open a URL", true);
    QTreeView* tree = PickerTree();
    ASSERT_NE(tree, nullptr);
    const QPoint beside = tree->viewport()->mapToGlobal(QPoint(8, tree->viewport()->height() - 6));
    ASSERT_TRUE(tamsel::testing::RightClickAt(beside.x(), beside.y()));
    ASSERT_TRUE(RunUntil([&] { return menu.Answered() && box.Answered(); }, 10000));
    ASSERT_TRUE(typed);
  }
  ASSERT_TRUE(WaitForTitle("Prying ran")) << Title();
  EXPECT_TRUE(PryingReadNothing(Got())) << Got();

  // The document's own step through the history to a page the server holds, then the page.
  const auto stepsToHeldPage = [&](const char* button, const std::string& path,
                                   const std::string& title) {
    SCOPED_TRACE(button);
    web.Set(path, HeldBack(NotStored(Page(title))));
    ASSERT_TRUE(ClickUntil(button, [&] { return web.Held() > 0; })) << Title();
    // The document goes on sending meanwhile.
    RunUntil([] { return false; }, 1500);
    EXPECT_EQ(Title(), "Prying ran - Tamsel Category Browser");
    EXPECT_EQ(PryingLeaks(web.Paths()), std::vector<std::string>());
    web.Release();
    EXPECT_TRUE(WaitForTitle(title)) << Title();
  };
  const auto choose = [&](const std::string& entry, const std::string& title) {
    EXPECT_TRUE(ChooseFromPageMenu(entry)) << entry << " " << enabled_;
    EXPECT_TRUE(WaitForTitle(title)) << entry << " " << Title();
  };
  stepsToHeldPage("#back", "/page", "Web page");
  choose("Forward", "Prying ran");
  EXPECT_EQ(enabled_, "Back Forward");  // the start page lies before the web page
  stepsToHeldPage("#go", "/page", "Web page");
  choose("Forward", "Prying ran");

  // The user follows the document's link, goes back, and the document goes forward.
  ASSERT_TRUE(ClickUntil("#out", [&] { return Title() == "After - Tamsel Category Browser"; }))
      << Title();
  EXPECT_EQ(HistoryFromWebPage(), (std::vector<std::string>{web.Url("/page"), FileUrl(document),
                                                            web.Url("/after") + " *"}));
  choose("Back", "Prying ran");
  EXPECT_EQ(enabled_, "Back");
  stepsToHeldPage("#forward", "/after", "After");
  EXPECT_EQ(HistoryFromWebPage(), (std::vector<std::string>{web.Url("/page"), FileUrl(document),
                                                            web.Url("/after") + " *"}));

  // The page's Back and Forward reach the document and the web page, as the history has them.
  choose("Back", "Prying ran");
  EXPECT_EQ(enabled_, "Back");
  choose("Back", "Web page");
  EXPECT_EQ(enabled_, "Back Forward");
  choose("Forward", "Prying ran");
  EXPECT_EQ(enabled_, "Back Forward");
  EXPECT_TRUE(PryingReadNothing(Got())) << Got();
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(PryingLeaks(web.Paths()), std::vector<std::string>());
}

}  // namespace
}  // namespace browsertest
