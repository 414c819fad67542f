// A page of the clippings folder in the web-browser control: a refresh it holds never takes the
// view out of the clippings folder, to another file or to the web, and the host hears nothing of
// such a refresh, while the user's click on its links (and the redirect that follows), the
// program's own navigations, and going back and forward still lead out of it.
#include <QImage>
#include <QUrl>
#include <QWebEngineView>

#include "platform/base/files.h"
#include "platform/registry/registry.h"
#include "platform/web/tests/web_view_fixture.h"
#include "testsupport/local_http_server.h"
#include "testsupport/web_view_input.h"

namespace {

using tamsel::testing::kViewWaitMs;
using tamsel::testing::RunUntil;

// What a clipping draws, and what a page outside the clippings folder would.
const QColor kClipped(32, 96, 192);
const QColor kOutside(40, 160, 60);

// A page of one colour.
std::string Painted(const std::string& title, const QColor& colour, const std::string& head = {},
                    const std::string& body = {}) {
  return "<!doctype html><html><head><title>" + title + "</title>" + head +
         "</head><body style=\"margin: 0; background: " + colour.name().toStdString() + "\">" +
         body + "</body></html>";
}

std::string FileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

class ClippingViewTest : public tamsel::testing::WebViewTest {
 protected:
  void SetUp() override {
    WebViewTest::SetUp();
    if (HasFatalFailure()) return;
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvale\\Curator\\ObjectStores\\Web clippings",
                       0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const std::string folder = home() + "/Clips";
    const LONG set =
        RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                      static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    ASSERT_EQ(set, ERROR_SUCCESS);
    // A page outside the clippings folder, whose own script shows when it runs.
    ASSERT_TRUE(WriteFileAtomically(
        home() + "/outside.html",
        Painted("outside", kOutside, "<script>document.title = 'outside ran';</script>")));
    outside_ = FileUrl(home() + "/outside.html");
  }

  // Stores the page as a clipping of that name; its file URL.
  std::string Clipping(const std::string& name, const std::string& html) {
    const std::string folder = home() + "/Clips/" + name;
    EXPECT_TRUE(CreateDirectories(folder));
    EXPECT_TRUE(WriteFileAtomically(folder + "/index.html", html));
    return FileUrl(folder + "/index.html");
  }

  // Navigates to the page and waits until the control says that page is complete (a late
  // completion of the page before does not count).
  void Show(const std::string& url) {
    const size_t before = events_->lines.size();
    NavigateAndWait(url);
    AwaitComplete(url, before);
  }
  // Waits until the control says, after its event at `from`, that the page is complete.
  void AwaitComplete(const std::string& url, size_t from) {
    EXPECT_TRUE(RunUntil(
        [&] {
          for (size_t i = from; i < events_->lines.size(); ++i)
            if (events_->lines[i] == "complete " + url) return true;
          return false;
        },
        kViewWaitMs))
        << url << " after:\n" << Lines(from);
  }
  // The control's events from the one at `from` on, a line each.
  std::string Lines(size_t from) const {
    std::string lines;
    for (size_t i = from; i < events_->lines.size(); ++i) lines += events_->lines[i] + "\n";
    return lines;
  }

  // The control's view; NULL without one.
  QWebEngineView* View() {
    Window* control = host_.ControlWindow() ? Window::FromHandle(host_.ControlWindow()) : nullptr;
    QWidget* widget = control ? control->Widget() : nullptr;
    auto* view = qobject_cast<QWebEngineView*>(widget);
    return view || !widget ? view : widget->findChild<QWebEngineView*>();
  }
  // How many pixels of the view show the colour.
  int Drawn(const QColor& colour) {
    QWebEngineView* view = View();
    const QImage shot = view ? view->grab().toImage() : QImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == colour) ++count;
    return count;
  }

  tamsel::testing::LocalServer web_;
  std::string outside_;
};

TEST_F(ClippingViewTest, ARefreshNeverTakesAClippingOutOfTheClippingsFolder) {
  web_.Set("/remote", tamsel::testing::Ok(Painted("remote", kOutside)));
  const struct {
    const char* what;
    std::string target;
    bool followed;
  } cases[] = {
      {"another clipping", Clipping("inside", Painted("inside", kClipped)), true},
      {"a file outside", outside_, false},
      {"the web", web_.Url("/remote"), false},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string clipping =
        Clipping("refreshing" + std::to_string(++made),
                 Painted("refreshing", kClipped,
                         "<meta http-equiv=\"refresh\" content=\"0; url=" + c.target + "\">"));
    Show(clipping);
    if (c.followed) {
      EXPECT_TRUE(RunUntil([&] { return LocationUrl() == c.target; }, kViewWaitMs))
          << LocationUrl();
      continue;
    }
    RunUntil([&] { return LocationName() == "refreshing"; }, kViewWaitMs);
    const size_t heard = events_->lines.size();
    RunUntil([] { return false; }, 1500);
    EXPECT_EQ(LocationUrl(), clipping);
    EXPECT_EQ(LocationName(), "refreshing");
    // Nothing arrived: the host hears of no navigation (nor of the clipping again).
    EXPECT_EQ(Lines(heard), "");
    EXPECT_TRUE(RunUntil([&] { return Drawn(kClipped) > 0; }, kViewWaitMs));
    EXPECT_EQ(Drawn(kOutside), 0);
  }
  for (const std::string& path : web_.Paths())
    EXPECT_NE(path, "/remote") << "the web was asked for the refresh's page";
}

TEST_F(ClippingViewTest, TheUsersLinksTheProgramAndTheHistoryStillLeadOutOfAClipping) {
  web_.Set("/hop", tamsel::testing::Status(302, "Location: " + web_.Url("/there") + "\r\n"));
  web_.Set("/there", tamsel::testing::Ok(Painted("there", kOutside)));
  const struct {
    const char* what;
    std::string link;
    std::string arrival;
  } cases[] = {
      {"a link to the web that redirects", web_.Url("/hop"), web_.Url("/there")},
      {"a link to a file outside", outside_, outside_},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string clipping =
        Clipping("linking" + std::to_string(++made),
                 Painted("linking", kClipped, {}, "<a href=\"" + c.link + "\">out</a>"));
    Show(clipping);
    EXPECT_TRUE(tamsel::testing::ClickElementUntil(View(), "a", [&] {
      return LocationUrl() == c.arrival;
    })) << LocationUrl();
    EXPECT_TRUE(RunUntil([&] { return Drawn(kOutside) > 0; }, kViewWaitMs));

    size_t from = events_->lines.size();
    ASSERT_EQ(browser_->GoBack(), S_OK);
    AwaitComplete(clipping, from);
    from = events_->lines.size();
    ASSERT_EQ(browser_->GoForward(), S_OK);
    AwaitComplete(c.arrival, from);
  }
  // The program's own navigation from a clipping.
  Show(Clipping("plain", Painted("plain", kClipped)));
  Show(outside_);
  EXPECT_EQ(LocationUrl(), outside_);
  EXPECT_TRUE(RunUntil([&] { return LocationName() == "outside ran"; }, kViewWaitMs))
      << LocationName();
}

}  // namespace
