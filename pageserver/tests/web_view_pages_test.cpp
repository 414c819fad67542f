// The page server inside the real web view: the forms of tamsel: URLs as the engine hands them to
// the handler (host syntax, encoded braces, backslashes), the intro-help command, which runs when
// a tamsel: page asks for it and is refused when a web page does, and the summary pages of the
// fixture database as the view draws them.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <functional>
#include <memory>

#include "Common/PathText.h"
#include "client/StockWeb.h"
#include "pageserver/SchemePages/IntroHelp.h"
#include "pageserver/tests/summary_fixture.h"
#include "platform/base/files.h"
#include "platform/ui/ui_application.h"
#include "platform/web/tests/local_http_server.h"
#include "platform/web/view/web_engine.h"
#include "platform/web/view/web_page.h"
#include "testsupport/ui_test.h"
#include "testsupport/web_view_input.h"
#include "testsupport/wizard_driver.h"

namespace pageservertest {
namespace {

using tamsel::testing::RunUntil;

constexpr int kViewWaitMs = 20000;

// The fixture Base with a web page of the view's profile.
template <class Base>
class InWebView : public Base {
 protected:
  void SetUp() override {
    // The engine learns the schemes from the registry, and the application comes before
    // anything starts the runtime's loop.
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    const std::vector<std::string> schemes = PrepareWebEngine();
    ASSERT_NE(std::find(schemes.begin(), schemes.end(), "tamsel"), schemes.end());
    ASSERT_TRUE(EnsureUiApplication());
    Base::SetUp();
    page_ = new WebPage(WebProfile());
  }
  void TearDown() override {
    if (view_) view_->setPage(nullptr);
    view_.reset();
    delete page_;
    RunUntil([] { return false; }, 50);
    Base::TearDown();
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
    auto connection =
        QObject::connect(page_, &QWebEnginePage::loadFinished, [&](bool) { finished = true; });
    page_->runJavaScript(QString::fromStdString("location.href = '" + url + "';"));
    EXPECT_TRUE(RunUntil([&] { return finished; }, kViewWaitMs)) << url;
    QObject::disconnect(connection);
  }
  std::string Title() const { return page_->title().toStdString(); }
  std::string Shown() const { return page_->url().toString().toStdString(); }
  // The value of the script, run as the browser control runs its own (in the application's
  // world, beside the page's); an invalid value when none came.
  QVariant Evaluate(const std::string& script) {
    return tamsel::testing::EvaluateInPage(page_, script, kViewWaitMs);
  }

  // Shows the page in a view of its own (offscreen), for clicks and pictures.
  QWebEngineView& View() {
    if (!view_) {
      view_ = std::make_unique<QWebEngineView>();
      view_->setPage(page_);
      view_->resize(900, 700);
      view_->show();
    }
    return *view_;
  }
  // Clicks the element as the user does until the click shows.
  bool ClickUntil(const std::string& selector, const std::function<bool()>& shown) {
    return tamsel::testing::ClickElementUntil(&View(), selector, shown);
  }
  // Lets the engine and the handler's workers run for a while.
  static void Settle(int ms = 1000) {
    RunUntil([] { return false; }, ms);
  }

  WebPage* page_ = nullptr;
  std::unique_ptr<QWebEngineView> view_;
};

class WebViewPagesTest : public InWebView<PageServerTest> {};
class SummaryWebViewTest : public InWebView<SummaryPagesTest> {};

// Whether the picture holds a pixel of the colour (every second pixel looked at).
bool Has(const QImage& shot, QColor colour) {
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2)
      if (shot.pixelColor(x, y) == colour) return true;
  return false;
}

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
  // A category.
  FollowFromPage("tamsel:MyCategories");
  EXPECT_EQ(Shown(), "tamsel://navigate/MyCategories");
  ASSERT_TRUE(Load(QUrl("tamsel:MyCategories")));
  EXPECT_EQ(Shown(), "tamsel://mycategories/");
  EXPECT_EQ(Title(), "Category Summary for The Category tree");
  FollowFromPage("tamsel://navigate?id=" + GuidToString(ArkID_MyNewClips));
  EXPECT_EQ(Title(), "Category Summary for My New Clips");
  // An id that names no category reaches the handler whole: the object's page (here that no
  // such item exists), not the category tree that an unreadable id would give.
  FollowFromPage("tamsel:navigate?id={0BADF00D-0000-4000-8000-000000000003}");
  EXPECT_EQ(Title(), "Unknown Item Requested");
  EXPECT_NE(Shown().find("0BADF00D"), std::string::npos);
  FollowFromPage("tamsel:navigate?id=nonsense&diag");
  EXPECT_EQ(Title(), "Category Summary for The Category tree");
}

// The intro help changes for the user's click on a link of a tamsel: page shown at top level;
// never for a web page that follows such a link, nor for a tamsel: page's script.
TEST_F(SummaryWebViewTest, IntroHelpChangesForAUsersClickOnATamselPageOnly) {
  MakePopulatedDatabase();
  const GUID target = NewObjectWithHelp("http://help.example/");
  auto installed = [&] { return HelpInstalled(target); };
  ASSERT_TRUE(installed());
  const std::string command = "tamsel:navigate?id=" + GuidToString(target) + "&ClearIntroHelp";

  tamsel::testing::LocalHttpServer web;
  ASSERT_TRUE(web.Listening());
  web.Page("/link", "<html><head><title>web page</title></head><body><a id=\"go\" href=\"" +
                        command +
                        "\">go</a><script>window.onload = function() {"
                        "document.getElementById('go').click(); };</script></body></html>");
  // The page follows its link at once; the refusal ends that navigation with the engine's error.
  Load(QUrl(QString::fromStdString(web.Url("/link"))));
  EXPECT_TRUE(RunUntil([&] { return Shown().rfind("tamsel:", 0) == 0; }, kViewWaitMs)) << Shown();
  Settle(500);
  EXPECT_TRUE(installed()) << "a web page ran a command";

  ASSERT_TRUE(Load(QUrl("tamsel:navigate?diag")));
  FollowFromPage(command);
  Settle(500);
  EXPECT_TRUE(installed()) << "a script ran a command";

  // An installed quick help's link, clicked.
  NewCategoryWithId(kResearch, ArkID_CategoryTree, "Research");
  GiveQuickHelp(kResearch, InstalledHelpFile("research.htm", "<a id=\"clear\" href=\"" + command +
                                                                 "\">Remove the help</a>"));
  ASSERT_TRUE(RunUntil([] { return CategoryLookup().GetCategoryById(kResearch).p != nullptr; },
                       kViewWaitMs));
  View();
  ASSERT_TRUE(Load(QUrl(QString::fromStdString("tamsel:navigate?id=" + GuidToString(kResearch)))));
  EXPECT_TRUE(ClickUntil("#clear", [&] { return !installed(); }));
}

// A crafted database whose stored file path and stored link are a command URL, and whose quick
// help loads it: no page runs the command, not as an image, a link, a style sheet, a frame's page
// or a redirect's target, nor on the way back through history; the user's click on the object
// page's own "Open in app" runs it once, and the view arrives at the page it acted on.
TEST_F(SummaryWebViewTest, StoredCommandUrlsNeverActThroughAPageButTheUsersClickDoes) {
  MakeDatabaseWithClippings();
  RecordingOpener opener(home());
  NewCategoryWithId(kResearch, ArkID_CategoryTree, "Research");
  const std::string report = NewFile(Files() + "/report.txt", "report", 0);
  NewFileObject(kReport, "Report", report, {kResearch});
  const std::string objectPage = "tamsel:navigate?id=" + GuidToString(kReport);
  const std::string command = objectPage + "&cmd=activate";
  NewFileObject(kPicture, "Picture", command + "&x=.png", {kResearch});
  NewWebObject(kWebLink, "Stored link", command, nullptr, 0, {kResearch});
  GiveQuickHelp(kResearch,
                InstalledHelpFile("research.htm", "<link rel=\"stylesheet\" href=\"" + command +
                                                      "&css\"><p "
                                                      "style=\"background: url('" +
                                                      command +
                                                      "&bg')\">Help</p><img "
                                                      "src=\"" +
                                                      command + "&img\">"));
  ASSERT_TRUE(RunUntil([] { return CategoryLookup().GetCategoryById(kResearch).p != nullptr; },
                       kViewWaitMs));
  View();

  ASSERT_TRUE(Load(QUrl(QString::fromStdString("tamsel:navigate?id=" + GuidToString(kResearch)))));
  EXPECT_EQ(Title(), "Category Summary for Research");
  // Neither the thumbnail nor the stored link leads to the command.
  const QVariantMap page =
      Evaluate(
          "({thumbnail: document.querySelector('.imgThumbnail').getAttribute('src'),"
          " link: document.querySelector('a[title^=\"Refers to: tamsel:\"]').href})")
          .toMap();
  // (The store keeps the path as an absolute path: its picture is a file of that name.)
  EXPECT_EQ(page["thumbnail"].toString().toStdString().rfind("file:///", 0), 0u)
      << page["thumbnail"].toString().toStdString();
  EXPECT_EQ(page["link"].toString().toStdString().find("cmd="), std::string::npos)
      << page["link"].toString().toStdString();
  Settle();
  EXPECT_EQ(opener.Log(), "");
  // The user follows the stored link: the object's page shows, and nothing runs.
  const std::string reportId = GuidToString(kReport).substr(1, 36);
  ASSERT_TRUE(ClickUntil("a[title^=\"Refers to: tamsel:\"]", [&] {
    return Shown().find(reportId) != std::string::npos;
  })) << Shown();
  Settle();
  EXPECT_EQ(opener.Log(), "");

  // Web pages that frame it, load it as an image, or redirect to it.
  tamsel::testing::LocalHttpServer web;
  ASSERT_TRUE(web.Listening());
  web.Page("/frame", "<html><body><iframe src=\"" + command + "\"></iframe><img src=\"" + command +
                         "&web\"></body></html>");
  web.Redirect("/redirect", command);
  web.Page("/back", "<html><body><script>history.back();</script></body></html>");
  Load(QUrl(QString::fromStdString(web.Url("/frame"))));
  Load(QUrl(QString::fromStdString(web.Url("/redirect"))));
  Settle();
  EXPECT_EQ(opener.Log(), "");

  // The user's click on the object page's "Open in app" opens the file, once.
  ASSERT_TRUE(Load(QUrl(QString::fromStdString(objectPage))));
  QSignalSpy loads(page_, &QWebEnginePage::loadFinished);
  const std::string opened = PathText::ToUrl(report) + "\n";
  EXPECT_TRUE(ClickUntil("a[title=\"Open this item in its default application\"]",
                         [&] { return !opener.Log().empty(); }));
  EXPECT_TRUE(RunUntil([&] { return opener.Log() == opened; }, kViewWaitMs)) << opener.Log();
  ASSERT_TRUE(RunUntil([&] { return loads.count() > 0; }, kViewWaitMs));
  EXPECT_EQ(Shown().find("cmd="), std::string::npos) << Shown();
  EXPECT_NE(Shown().find(reportId), std::string::npos) << Shown();
  const std::string acted = Shown();
  // A web page that goes back to it runs nothing again.
  Load(QUrl(QString::fromStdString(web.Url("/back"))));
  ASSERT_TRUE(RunUntil([&] { return Shown() == acted; }, kViewWaitMs)) << Shown();
  Settle();
  EXPECT_EQ(opener.Log(), opened);
}

// Without a database the view draws the no-database page with the installed style sheet and logo;
// the creation wizard the page server offers after it is cancelled.
TEST_F(WebViewPagesTest, TheNoDatabasePageIsDrawnWithTheInstalledStyleAndLogo) {
  tamsel::testing::WizardDriver wizard("Category Database Creation and Initialization");
  wizard.Cancel();
  wizard.Start();
  QWebEngineView view;
  view.setPage(page_);
  view.resize(640, 400);
  view.show();
  ASSERT_TRUE(Load(QUrl("tamsel:MyCategories")));
  EXPECT_EQ(Title(), "No database exists.");
  QImage shot;
  // The logo's frame (#283C6E) and its gold face (#D6B969), drawn from the installed image.
  EXPECT_TRUE(RunUntil(
      [&] {
        shot = view.grab().toImage();
        return !shot.isNull() && Has(shot, QColor(40, 60, 110)) && Has(shot, QColor(214, 185, 105));
      },
      kViewWaitMs))
      << "the logo was not drawn";
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/pageserver_no_database.png"));
  view.setPage(nullptr);
  EXPECT_TRUE(RunUntil([&] { return wizard.Done(); }, kViewWaitMs));
}

// The category and object pages of the fixture database in the real view: the installed style
// sheet applies, every image (the item icons, the thumbnail, the picture) loads, and script that
// data brings in (a description, an embedded quick help) never runs.
TEST_F(SummaryWebViewTest, PagesLoadTheirStyleAndImagesAndRunNoScriptFromData) {
  MakeFixtureDatabase();
  GiveQuickHelp(kResearch, InstalledHelpFile(
                               "research.htm",
                               "<p id=\"help\">Help</p><script>document.body.setAttribute("
                               "'data-ran', 'script')</script><img src=\"file:///nowhere.png\""
                               " onerror=\"document.body.setAttribute('data-ran', 'handler')\">"));
  Describe(kAlphaLower, "<script>document.body.setAttribute('data-ran', 'description')</script>");
  QWebEngineView view;
  view.setPage(page_);
  view.resize(900, 700);
  view.show();

  const std::string research = "tamsel:navigate?id=" + GuidToString(kResearch);
  ASSERT_TRUE(Load(QUrl(QString::fromStdString(research))));
  EXPECT_EQ(Title(), "Category Summary for Research");
  // The icons of the three subcategories and seven rows, and the thumbnail.
  const std::string images =
      "(s => s.filter(i => i.complete && i.naturalWidth > 0).length + '/' + s.length)("
      "Array.from(document.querySelectorAll('.itemImg, .imgThumbnail')))";
  EXPECT_TRUE(RunUntil([&] { return Evaluate(images).toString() == "11/11"; }, kViewWaitMs))
      << Evaluate(images).toString().toStdString();
  const QVariantMap facts =
      Evaluate(
          "({title: getComputedStyle(document.querySelector('.titleCategory')).color,"
          " nav: getComputedStyle(document.querySelector('.navColumn')).backgroundColor,"
          " thumbnail: document.querySelector('.imgThumbnail').naturalWidth,"
          " help: document.getElementById('help') !== null,"
          " ran: document.body.getAttribute('data-ran')})")
          .toMap();
  EXPECT_EQ(facts["title"].toString().toStdString(), "rgb(40, 70, 110)");
  EXPECT_EQ(facts["nav"].toString().toStdString(), "rgb(240, 236, 224)");
  EXPECT_EQ(facts["thumbnail"].toInt(), 64);
  EXPECT_TRUE(facts["help"].toBool());
  EXPECT_TRUE(facts["ran"].isNull()) << facts["ran"].toString().toStdString();
  EXPECT_EQ(Title(), "Category Summary for Research");

  // Drawn: the navigation column's colour, the thumbnail's, and the mark of the web link's icon.
  QImage shot;
  EXPECT_TRUE(RunUntil(
      [&] {
        shot = view.grab().toImage();
        return !shot.isNull() && Has(shot, QColor(240, 236, 224)) &&
               Has(shot, QColor(200, 60, 50)) && Has(shot, QColor(90, 150, 80));
      },
      kViewWaitMs))
      << "the page was not drawn with its style and thumbnail";
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/pageserver_category_page.png"));

  ASSERT_TRUE(Load(QUrl(QString::fromStdString("tamsel:navigate?id=" + GuidToString(kPicture)))));
  EXPECT_EQ(Title(), "Category Summary for Picture");
  EXPECT_TRUE(RunUntil(
      [&] {
        return Evaluate("document.querySelector('.itemImageSingle').naturalWidth").toInt() == 64;
      },
      kViewWaitMs));
  view.setPage(nullptr);
}

}  // namespace
}  // namespace pageservertest
