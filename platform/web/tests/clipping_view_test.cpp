// A page of the clippings folder in the web-browser control: a refresh it holds never takes the
// view out of the clippings folder, to another file or to the web, and the host hears nothing of
// such a refresh, while the user's click on its links (and the redirect that follows), the
// program's own navigations, going back and forward and reloading still lead out of it, to the
// page itself. A clipping's page linked through "localhost" is a clipping as well.
#include <QImage>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <functional>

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

// Regression: going back to a clipping and forward again showed an error page in place of the
// web page (or the page of a served scheme) that the clipping's link had opened, and so did a
// reload of that page: the engine took the clipping for the one asking, and nothing was asked.
TEST_F(ClippingViewTest, TheUsersLinksTheProgramAndTheHistoryStillLeadOutOfAClipping) {
  web_.Set("/hop", tamsel::testing::Status(302, "Location: " + web_.Url("/there") + "\r\n"));
  web_.Set("/there", tamsel::testing::NotStored(Painted("there", kOutside)));
  const std::function<long()> webAsked = [&] {
    const std::vector<std::string> paths = web_.Paths();
    return static_cast<long>(std::count(paths.begin(), paths.end(), "/there"));
  };
  const std::function<long()> handlerAsked = [] {
    return static_cast<long>(tamsel::testing::ProtocolCounts().starts);
  };
  const struct {
    const char* what;
    std::string link;
    std::string arrival;
    std::string title;            // the arrival's, its own script run
    QColor colour;                // what the arrival draws
    std::function<long()> asked;  // how often the arrival's source was asked; none for a file
  } cases[] = {
      {"a link to the web that redirects", web_.Url("/hop"), web_.Url("/there"), "there", kOutside,
       webAsked},
      {"a link to a file outside", outside_, outside_, "outside ran", kOutside, nullptr},
      {"a link to a page of a served scheme", "tamtest://red/", "tamtest://red/", "red page",
       QColor(255, 0, 0), handlerAsked},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A clipping whose own script and remote picture stay off wherever the history takes it.
    const std::string clipping = Clipping(
        "linking" + std::to_string(++made),
        Painted("linking", kClipped, "<script>document.title = 'linking ran';</script>",
                "<a href=\"" + c.link + "\">out</a><img src=\"" + web_.Url("/leak.png") + "\">"));
    Show(clipping);
    EXPECT_TRUE(tamsel::testing::ClickElementUntil(View(), "a", [&] {
      return LocationUrl() == c.arrival;
    })) << LocationUrl();
    EXPECT_TRUE(RunUntil([&] { return Drawn(c.colour) > 0; }, kViewWaitMs));

    size_t from = events_->lines.size();
    ASSERT_EQ(browser_->GoBack(), S_OK);
    AwaitComplete(clipping, from);
    // Forward, then a reload: the page itself each time, asked anew.
    for (const bool reload : {false, true}) {
      SCOPED_TRACE(reload ? "reload" : "forward");
      from = events_->lines.size();
      const long before = c.asked ? c.asked() : 0;
      ASSERT_EQ(reload ? browser_->Refresh() : browser_->GoForward(), S_OK);
      AwaitComplete(c.arrival, from);
      EXPECT_TRUE(RunUntil([&] { return LocationName() == c.title; }, kViewWaitMs))
          << LocationName();
      EXPECT_TRUE(RunUntil([&] { return Drawn(c.colour) > 0; }, kViewWaitMs));
      if (c.asked) {
        EXPECT_GT(c.asked(), before) << "the page's source was not asked";
      }
    }

    // Back again: the clipping as it was, its script and its remote picture still off.
    from = events_->lines.size();
    ASSERT_EQ(browser_->GoBack(), S_OK);
    AwaitComplete(clipping, from);
    EXPECT_TRUE(RunUntil([&] { return Drawn(kClipped) > 0; }, kViewWaitMs));
    RunUntil([] { return false; }, 500);
    EXPECT_EQ(LocationName(), "linking");
    EXPECT_EQ(Drawn(c.colour), 0);
  }
  for (const std::string& path : web_.Paths())
    EXPECT_NE(path, "/leak.png") << "a clipping reached the web";

  // A command link in a clipping acts neither when clicked nor from the history nor on a reload.
  const std::string command = "tamtest://sync/?cmd=activate";
  const std::string commanding = Clipping(
      "commanding", Painted("commanding", kClipped, {}, "<a href=\"" + command + "\">go</a>"));
  Show(commanding);
  EXPECT_TRUE(tamsel::testing::ClickElementUntil(View(), "a", [&] {
    return LocationUrl() == command;
  })) << LocationUrl();
  size_t from = events_->lines.size();
  ASSERT_EQ(browser_->GoBack(), S_OK);
  AwaitComplete(commanding, from);
  from = events_->lines.size();
  ASSERT_EQ(browser_->GoForward(), S_OK);
  AwaitComplete(command, from);
  from = events_->lines.size();
  ASSERT_EQ(browser_->Refresh(), S_OK);
  AwaitComplete(command, from);
  EXPECT_EQ(tamsel::testing::ProtocolCounts().commands, 0);

  // The program's own navigation from a clipping.
  Show(Clipping("plain", Painted("plain", kClipped)));
  Show(outside_);
  EXPECT_EQ(LocationUrl(), outside_);
  EXPECT_TRUE(RunUntil([&] { return LocationName() == "outside ran"; }, kViewWaitMs))
      << LocationName();
}

// While the history takes the view from a clipping to the web page its link opened, the clipping
// still shows, and still loads nothing of the web.
TEST_F(ClippingViewTest, AClippingLeftThroughTheHistoryReachesNothingOfTheWebMeanwhile) {
  web_.Set("/page", tamsel::testing::NotStored(Painted("page", kOutside)));
  const auto asked = [&] {
    const std::vector<std::string> paths = web_.Paths();
    return std::count(paths.begin(), paths.end(), "/page");
  };
  const std::string clipping = Clipping(
      "linking", Painted("linking", kClipped, {}, "<a href=\"" + web_.Url("/page") + "\">out</a>"));
  Show(clipping);
  ASSERT_TRUE(tamsel::testing::ClickElementUntil(View(), "a", [&] {
    return LocationUrl() == web_.Url("/page");
  })) << LocationUrl();
  size_t from = events_->lines.size();
  ASSERT_EQ(browser_->GoBack(), S_OK);
  AwaitComplete(clipping, from);

  // The page is asked for again and answered only when the view gives up.
  web_.Set("/page", {"", true});
  const long before = asked();
  ASSERT_EQ(browser_->GoForward(), S_OK);
  ASSERT_TRUE(RunUntil([&] { return asked() > before; }, kViewWaitMs));
  ASSERT_EQ(LocationUrl(), clipping);
  // What the control's own script world adds to the clipping meanwhile (as the page commands do).
  tamsel::testing::EvaluateInPage(View()->page(),
                                  "document.body.insertAdjacentHTML('beforeend', '<img src=\"" +
                                      web_.Url("/meanwhile.png") + "\">'); 1");
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(browser_->Stop(), S_OK);
  for (const std::string& path : web_.Paths())
    EXPECT_NE(path, "/meanwhile.png") << "the clipping reached the web";
}

// Regression: a clipping's page linked as file://localhost/... (the same file to the engine) was
// shown as any other file: with its script run and its remote pictures loaded.
TEST_F(ClippingViewTest, AClippingsPageLinkedThroughLocalhostShowsAsAClipping) {
  web_.Set("/remote.png", tamsel::testing::Ok("not a picture"));
  // The clipping colours itself with its own style sheet, which it names relative to itself.
  const std::string clipping =
      Clipping("target", Painted("target", kOutside,
                                 "<link rel=\"stylesheet\" href=\"style.css\">"
                                 "<script>document.title = 'target ran';</script>",
                                 "<img src=\"" + web_.Url("/remote.png") + "\"><iframe src=\"" +
                                     outside_ + "\"></iframe>"));
  ASSERT_TRUE(WriteFileAtomically(
      home() + "/Clips/target/style.css",
      "body { background: " + kClipped.name().toStdString() + " !important; }"));
  const std::string path = clipping.substr(std::string("file://").size());
  for (const std::string& link : {clipping, "file://localhost" + path, "file://LOCALHOST" + path}) {
    SCOPED_TRACE(link);
    // Followed from a page that is no clipping: the clipping's confinement is its own.
    ASSERT_TRUE(WriteFileAtomically(
        home() + "/start.html",
        Painted("start", kOutside, {}, "<a href=\"" + link + "\">the clipping</a>")));
    Show(FileUrl(home() + "/start.html"));
    EXPECT_TRUE(tamsel::testing::ClickElementUntil(View(), "a", [&] {
      return LocationName() == "target" || LocationName() == "target ran";
    })) << LocationName();
    EXPECT_TRUE(RunUntil([&] { return Drawn(kClipped) > 0; }, kViewWaitMs))
        << "the clipping's own style sheet did not load";
    RunUntil([] { return false; }, 500);
    EXPECT_EQ(LocationName(), "target");
    EXPECT_EQ(Drawn(kOutside), 0) << "the clipping showed a file outside";
  }
  for (const std::string& asked : web_.Paths())
    EXPECT_NE(asked, "/remote.png") << "a clipping reached the web";
}

}  // namespace
