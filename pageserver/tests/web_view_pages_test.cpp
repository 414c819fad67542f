// The page server inside the real web view: the forms of tamsel: URLs as the engine hands them to
// the handler (host syntax, encoded braces, backslashes), and the intro-help command, which runs
// when a tamsel: page asks for it and is refused when a web page does.
#include <QApplication>
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "client/StockWeb.h"
#include "pageserver/SchemePages/IntroHelp.h"
#include "pageserver/tests/server_fixture.h"
#include "platform/base/files.h"
#include "platform/ui/ui_application.h"
#include "platform/web/tests/local_http_server.h"
#include "platform/web/view/web_engine.h"
#include "platform/web/view/web_page.h"
#include "testsupport/ui_test.h"

namespace pageservertest {
namespace {

using tamsel::testing::RunUntil;

constexpr int kViewWaitMs = 20000;

class WebViewPagesTest : public PageServerTest {
 protected:
  void SetUp() override {
    // The engine learns the schemes from the registry, and the application comes before
    // anything starts the runtime's loop.
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    const std::vector<std::string> schemes = PrepareWebEngine();
    ASSERT_NE(std::find(schemes.begin(), schemes.end(), "tamsel"), schemes.end());
    ASSERT_TRUE(EnsureUiApplication());
    PageServerTest::SetUp();
    page_ = new WebPage(WebProfile());
  }
  void TearDown() override {
    delete page_;
    RunUntil([] { return false; }, 50);
    PageServerTest::TearDown();
  }

  // Loads the URL and waits until the page has finished loading; whether it loaded.
  bool Load(const QUrl& url) {
    bool finished = false, ok = false;
    auto connection = QObject::connect(page_, &QWebEnginePage::loadFinished, [&](bool success) {
      finished = true;
      ok = success;
    });
    page_->load(url);
    const bool came = RunUntil([&] { return finished; }, kViewWaitMs);
    QObject::disconnect(connection);
    return came && ok;
  }
  // The page's script sends it to the URL (so the page's origin is the initiator).
  void FollowFromPage(const std::string& url) {
    bool finished = false;
    auto connection = QObject::connect(page_, &QWebEnginePage::loadFinished,
                                       [&](bool) { finished = true; });
    page_->runJavaScript(QString::fromStdString("location.href = '" + url + "';"));
    EXPECT_TRUE(RunUntil([&] { return finished; }, kViewWaitMs)) << url;
    QObject::disconnect(connection);
  }
  std::string Title() const { return page_->title().toStdString(); }
  std::string Shown() const { return page_->url().toString().toStdString(); }

  WebPage* page_ = nullptr;
};

// Links followed from a tamsel: page, as the engine hands them to the handler: from a page of the
// scheme, "tamsel:name" and "tamsel:\\name" are paths below the page, and the braces of an id,
// which the engine encodes, are read back as braces. The handler reads the query alone, so each
// form serves what the grammar means.
TEST_F(WebViewPagesTest, EveryFormOfTheGrammarReachesTheHandlerAsItMeans) {
  MakePopulatedDatabase();
  ASSERT_TRUE(Load(QUrl("tamsel:navigate?diag")));
  EXPECT_EQ(Title(), "Category Diagnostics Summary");
  EXPECT_EQ(Shown(), "tamsel://navigate/?diag");
  FollowFromPage("tamsel:\\\\navigate?diag&x=1");
  EXPECT_EQ(Shown(), "tamsel://navigate/navigate?diag&x=1");
  EXPECT_EQ(Title(), "Category Diagnostics Summary");
  // A category (the unknown-category page until the category page is written).
  FollowFromPage("tamsel:MyCategories");
  EXPECT_EQ(Shown(), "tamsel://navigate/MyCategories");
  ASSERT_TRUE(Load(QUrl("tamsel:MyCategories")));
  EXPECT_EQ(Shown(), "tamsel://mycategories/");
  EXPECT_EQ(Title(), "Unknown Category Requested");
  FollowFromPage("tamsel://navigate?id=" + GuidToString(ArkID_MyNewClips));
  EXPECT_EQ(Title(), "Unknown Category Requested");
  // An id that names no category reaches the handler whole: the (empty) object page, not the
  // category tree that an unreadable id would give.
  FollowFromPage("tamsel:navigate?id={0BADF00D-0000-4000-8000-000000000003}");
  EXPECT_NE(Title(), "Unknown Category Requested");
  EXPECT_NE(Shown().find("0BADF00D"), std::string::npos);
  FollowFromPage("tamsel:navigate?id=nonsense&diag");
  EXPECT_EQ(Title(), "Unknown Category Requested");
}

TEST_F(WebViewPagesTest, IntroHelpChangesFromATamselPageAndNeverFromAWebPage) {
  MakePopulatedDatabase();
  const GUID target = NewObjectWithHelp("http://help.example/");
  auto installed = [&] { return HelpInstalled(target); };
  ASSERT_TRUE(installed());
  const std::string command =
      "tamsel:navigate?id=" + GuidToString(target) + "&ClearIntroHelp";

  tamsel::testing::LocalHttpServer web;
  ASSERT_TRUE(web.Listening());
  web.Page("/link", "<html><head><title>web page</title></head><body><a id=\"go\" href=\"" +
                        command + "\">go</a><script>window.onload = function() {"
                        "document.getElementById('go').click(); };</script></body></html>");
  // The page follows its link at once; the refusal ends that navigation with the engine's error.
  Load(QUrl(QString::fromStdString(web.Url("/link"))));
  EXPECT_TRUE(RunUntil([&] { return Shown().rfind("tamsel:", 0) == 0; }, kViewWaitMs)) << Shown();
  RunUntil([] { return false; }, 500);
  EXPECT_TRUE(installed()) << "a web page ran a command";

  ASSERT_TRUE(Load(QUrl("tamsel:navigate?diag")));
  FollowFromPage(command);
  EXPECT_TRUE(RunUntil([&] { return !installed(); }, kViewWaitMs));
}

// Without a database the view draws the no-database page with the installed style sheet and logo.
TEST_F(WebViewPagesTest, TheNoDatabasePageIsDrawnWithTheInstalledStyleAndLogo) {
  QWebEngineView view;
  view.setPage(page_);
  view.resize(640, 400);
  view.show();
  ASSERT_TRUE(Load(QUrl("tamsel:MyCategories")));
  EXPECT_EQ(Title(), "No database exists.");
  auto has = [](const QImage& shot, QColor colour) {
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2)
        if (shot.pixelColor(x, y) == colour) return true;
    return false;
  };
  QImage shot;
  // The logo's frame (#283C6E) and its gold face (#D6B969), drawn from the installed image.
  EXPECT_TRUE(RunUntil(
      [&] {
        shot = view.grab().toImage();
        return !shot.isNull() && has(shot, QColor(40, 60, 110)) && has(shot, QColor(214, 185, 105));
      },
      kViewWaitMs))
      << "the logo was not drawn";
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/pageserver_no_database.png"));
  view.setPage(nullptr);
}

}  // namespace
}  // namespace pageservertest
