// The web-browser control over the test handler: pages made inside Start and on a worker thread,
// events, document access, a hanging handler, and the browser's own keys.
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <functional>

#include "platform/base/files.h"
#include "platform/web/tests/local_http_server.h"
#include "platform/web/tests/web_view_fixture.h"

namespace {

using tamsel::testing::kViewWaitMs;
using tamsel::testing::ProtocolCounts;
using tamsel::testing::RunUntil;
using tamsel::testing::TakeText;

class WebViewControlTest : public tamsel::testing::WebViewTest {
 protected:
  // The control's view; NULL without one.
  QWebEngineView* View() {
    Window* control = host_.ControlWindow() ? Window::FromHandle(host_.ControlWindow()) : nullptr;
    QWidget* widget = control ? control->Widget() : nullptr;
    if (!widget) return nullptr;
    if (auto* view = qobject_cast<QWebEngineView*>(widget)) return view;
    return widget->findChild<QWebEngineView*>();
  }
  // Clicks into the page at the point, as the user does.
  void ClickPage(QPoint at = QPoint(40, 40)) {
    QWebEngineView* view = View();
    ASSERT_TRUE(view && view->focusProxy());
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
  }
  // Clicks until the click shows: a page just loaded may not take input yet. Whether it showed.
  bool ClickPageUntil(const std::function<bool()>& shown) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      ClickPage();
      if (RunUntil(shown, 3000)) return true;
    }
    return false;
  }
};

TEST_F(WebViewControlTest, ShowsHandlerPagesAndTellsItsHost) {
  // Before the first navigation there is no document.
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(browser_->get_Document(&none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(LocationUrl(), "");

  NavigateAndWait("tamtest:sync?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}");
  const std::string url = "tamtest://sync/?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}";
  EXPECT_EQ(LocationUrl(), url);
  EXPECT_EQ(LocationName(), "sync page");
  EXPECT_TRUE(events_->Has("navigate " + url));
  EXPECT_TRUE(events_->Has("complete " + url));
  EXPECT_TRUE(events_->Has("title sync page"));
  EXPECT_NE(BodyHtml().find("<p id=\"value\">sync-value</p>"), std::string::npos);

  IHTMLDocument2* document = Document<IHTMLDocument2>();
  ASSERT_NE(document, nullptr);
  LPSTR text = nullptr;
  EXPECT_EQ(document->get_URL(&text), S_OK);
  EXPECT_EQ(TakeText(text), url);

  NavigateAndWait("tamtest:\\worker?ms=50");
  EXPECT_EQ(LocationName(), "worker page");
  EXPECT_NE(BodyHtml().find("worker-value"), std::string::npos);
  // The first document's object stands for a document that is gone.
  EXPECT_EQ(document->get_URL(&text), E_FAIL);
  document->Release();

  // A handler that never answers gives the engine's error page within the limit, and the view
  // goes on to the next page.
  SetViewProtocolTimeLimit(300);
  QElapsedTimer clock;
  clock.start();
  NavigateAndWait("tamtest://hang");
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(LocationUrl(), "tamtest://hang/");
  EXPECT_NE(BodyHtml().find("ERR_FAILED"), std::string::npos);
  NavigateAndWait("tamtest://sync/again");
  EXPECT_EQ(LocationName(), "sync page");
  // A handler that fails with an error page of its own shows that page.
  NavigateAndWait("tamtest://errorpage");
  EXPECT_EQ(LocationName(), "errorpage page");
}

// The host's buttons: back and forward walk the history, a reload loads the page again and stop
// is harmless when nothing loads.
TEST_F(WebViewControlTest, GoesBackForwardReloadsAndStops) {
  EXPECT_EQ(browser_->GoBack(), E_FAIL);
  EXPECT_EQ(browser_->Refresh(), S_FALSE);
  EXPECT_EQ(browser_->Stop(), S_OK);
  NavigateAndWait("tamtest:sync?id=1");
  NavigateAndWait("tamtest:worker?ms=10");
  EXPECT_EQ(browser_->GoForward(), E_FAIL);
  int before = events_->completes;
  ASSERT_EQ(browser_->GoBack(), S_OK);
  ASSERT_TRUE(RunUntil([&] { return events_->completes > before; }, tamsel::testing::kViewWaitMs));
  EXPECT_EQ(LocationName(), "sync page");
  before = events_->completes;
  ASSERT_EQ(browser_->GoForward(), S_OK);
  ASSERT_TRUE(RunUntil([&] { return events_->completes > before; }, tamsel::testing::kViewWaitMs));
  EXPECT_EQ(LocationName(), "worker page");
  before = events_->completes;
  ASSERT_EQ(browser_->Refresh(), S_OK);
  ASSERT_TRUE(RunUntil([&] { return events_->completes > before; }, tamsel::testing::kViewWaitMs));
  EXPECT_EQ(LocationName(), "worker page");
  EXPECT_EQ(browser_->Stop(), S_OK);
}

}  // namespace

// A command URL acts only for the program's own command and for a user's click on a page of its
// scheme shown at top level; a command that ran is answered with the page it acted on, so history
// never runs it again. A web page's link, a redirect, a frame, a script, history and the
// program's plain navigation never act.
TEST_F(WebViewControlTest, CommandUrlsActOnlyForTheProgramsCommandOrAUsersClick) {
  tamsel::testing::LocalHttpServer web;
  ASSERT_TRUE(web.Listening());
  const std::string command = "tamtest://sync/?cmd=activate";
  const std::string acted = "tamtest://sync/";
  web.Page("/link", "<html><head><title>web page</title></head><body><a id=\"go\" href=\"" +
                        command +
                        "\">go</a><script>window.onload = function() {"
                        "document.getElementById('go').click(); };</script></body></html>");
  web.Redirect("/redirect", command);
  web.Page("/frames",
           "<html><head><title>frames</title></head><body style=\"margin: 0\">"
           "<iframe src=\"tamtest://links/\" style=\"width: 600px; height: 400px; "
           "border: 0\"></iframe><iframe src=\"" +
               command + "\"></iframe></body></html>");
  web.Page("/back",
           "<html><head><title>back</title></head><body><script>"
           "window.onload = function() { history.back(); };</script></body></html>");

  NavigateAndWait(web.Url("/link"));
  // The page followed its link: the command was refused and the error page shows.
  ASSERT_TRUE(RunUntil([&] { return events_->Has("complete " + command); }, kViewWaitMs));
  EXPECT_NE(BodyHtml().find("ERR_ACCESS_DENIED"), std::string::npos) << BodyHtml();
  NavigateAndWait(web.Url("/redirect"));
  EXPECT_NE(LocationName(), "Command page");
  // A page of the scheme whose script follows its command link.
  NavigateAndWait("tamtest://launch");
  ASSERT_TRUE(RunUntil([&] { return LocationUrl() == command; }, kViewWaitMs)) << LocationUrl();
  EXPECT_NE(LocationName(), "Command page");
  // A page of the scheme framed by a web page never loads, so a click in it does nothing.
  const LONG starts = ProtocolCounts().starts;
  NavigateAndWait(web.Url("/frames"));
  RunUntil([] { return false; }, 500);
  ClickPage();
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(LocationUrl(), web.Url("/frames"));
  EXPECT_EQ(ProtocolCounts().starts, starts);
  // The program's plain navigation shows the page the command would act on.
  NavigateAndWait(command);
  EXPECT_EQ(LocationUrl(), acted);
  EXPECT_EQ(ProtocolCounts().commands, 0);

  // The program's own command acts, and arrives at the page it acted on.
  const int before = events_->completes;
  ASSERT_EQ(browser_->Navigate(command.c_str(), navProgramCommand, "_top"), S_OK);
  ASSERT_TRUE(RunUntil([&] { return events_->completes > before; }, kViewWaitMs));
  EXPECT_EQ(ProtocolCounts().commands, 1);
  EXPECT_EQ(LocationUrl(), acted);
  // A web page that goes back to it runs nothing again.
  NavigateAndWait(web.Url("/back"));
  ASSERT_TRUE(RunUntil([&] { return LocationUrl() == acted; }, kViewWaitMs)) << LocationUrl();
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(ProtocolCounts().commands, 1);

  // The user's click on the command link of a page of the scheme acts.
  NavigateAndWait("tamtest://links");
  ASSERT_TRUE(ClickPageUntil([&] { return ProtocolCounts().commands >= 2; }));
  EXPECT_EQ(ProtocolCounts().commands, 2);
  ASSERT_TRUE(RunUntil([&] { return LocationUrl() == acted; }, kViewWaitMs)) << LocationUrl();
  // A click on a web page's command link does not.
  web.Page("/plain-link",
           "<html><head><title>plain</title></head><body style=\"margin: 0\">"
           "<a href=\"" +
               command +
               "\" style=\"display: block; height: 400px\">"
               "go</a></body></html>");
  NavigateAndWait(web.Url("/plain-link"));
  ASSERT_TRUE(ClickPageUntil([&] { return LocationUrl() == command; })) << LocationUrl();
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(ProtocolCounts().commands, 2);
}

// The sink hears before each navigation of the top frame, the program's and the page's, and keeps
// the frame where it is by cancelling; a frame's navigation and a redirect's second leg are no
// navigations of their own.
TEST_F(WebViewControlTest, TellsBeforeTheTopFrameNavigatesAndStaysWhenTheSinkCancels) {
  tamsel::testing::LocalHttpServer web;
  ASSERT_TRUE(web.Listening());
  web.Page("/inner", "<html><body>inner</body></html>");
  web.Page("/target", "<html><head><title>target</title></head><body>target</body></html>");
  web.Page("/links", "<html><head><title>links</title></head><body><iframe src=\"" +
                         web.Url("/inner") + "\"></iframe><a id=\"go\" href=\"" +
                         web.Url("/target") +
                         "\">go</a><script>window.onload = function() {"
                         "document.getElementById('go').click(); };</script></body></html>");
  web.Redirect("/redirect", web.Url("/target"));
  events_->cancelBefore = [&](const std::string& url) { return url == web.Url("/target"); };

  NavigateAndWait(web.Url("/links"));
  EXPECT_TRUE(events_->Has("before " + web.Url("/links")));
  // The page followed its link after it loaded: asked, cancelled, the page stays.
  ASSERT_TRUE(RunUntil([&] { return events_->Has("before " + web.Url("/target")); }, kViewWaitMs));
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(LocationUrl(), web.Url("/links"));
  EXPECT_FALSE(events_->Has("navigate " + web.Url("/target")));
  EXPECT_FALSE(events_->Has("before " + web.Url("/inner"))) << "a frame's own navigation";

  events_->cancelBefore = nullptr;
  events_->lines.clear();
  NavigateAndWait(web.Url("/redirect"));
  EXPECT_EQ(LocationUrl(), web.Url("/target"));
  int befores = 0;
  for (const std::string& line : events_->lines)
    if (line.rfind("before ", 0) == 0) ++befores;
  EXPECT_EQ(befores, 1) << "the redirect's target is no navigation of its own";
  EXPECT_TRUE(events_->Has("before " + web.Url("/redirect")));
}

// Script dialogs answer "cancel" without showing anything, a new window is offered to the host
// (whose sink cancels it here) only for the user's click, the browser's own keys never reach the
// page while other keys do, and the view draws the page.
TEST_F(WebViewControlTest, KeepsThePageToItselfAndDraws) {
  NavigateAndWait("tamtest://dialogs");
  ASSERT_TRUE(RunUntil([&] { return LocationName() != "dialogs page"; }, kViewWaitMs));
  EXPECT_EQ(LocationName(), "declined null");

  // The page's script opens no window; the user's click on its link does.
  NavigateAndWait("tamtest://popup");
  RunUntil([] { return false; }, 500);
  EXPECT_FALSE(events_->Has("window http://127.0.0.1:9/elsewhere"));
  ASSERT_TRUE(ClickPageUntil([&] { return events_->Has("window http://127.0.0.1:9/elsewhere"); }));
  EXPECT_EQ(LocationUrl(), "tamtest://popup/");
  EXPECT_EQ(ProtocolCounts().commands, 0);

  NavigateAndWait("tamtest://keys");
  frame_.Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.Widget()));
  ASSERT_EQ(host_.TakeFocus(), S_OK);
  ASSERT_TRUE(RunUntil([] { return QApplication::focusWidget() != nullptr; }, kViewWaitMs));
  EXPECT_TRUE(RunUntil([&] { return frame_.focusGained == frame_.focusLost + 1; }, kViewWaitMs));
  QWidget* focus = QApplication::focusWidget();
  const LONG starts = ProtocolCounts().starts;
  QTest::keyClick(focus, Qt::Key_F5);
  QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
  QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
  QTest::keyClick(focus, Qt::Key_A);
  ASSERT_TRUE(RunUntil([&] { return LocationName().ends_with(" a"); }, kViewWaitMs))
      << LocationName();
  const std::string seen = LocationName() + " ";
  for (const char* key : {" F5 ", " p ", " P ", " ArrowLeft "})
    EXPECT_EQ(seen.find(key), std::string::npos) << key << "reached the page: " << seen;
  EXPECT_EQ(ProtocolCounts().starts, starts);
  EXPECT_EQ(LocationUrl(), "tamtest://keys/");

  // Pages of the scheme load file: pictures and style sheets.
  QImage picture(7, 5, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(home() + "/red.png")));
  ASSERT_TRUE(WriteFileAtomically(home() + "/look.css", "body { color: rgb(1, 2, 3); }"));
  NavigateAndWait("tamtest://picture?folder=" +
                  QUrl::fromLocalFile(QString::fromStdString(home())).toString().toStdString());
  ASSERT_TRUE(RunUntil([&] { return LocationName() != "picture page"; }, kViewWaitMs));
  EXPECT_EQ(LocationName(), "image 7 rgb(1, 2, 3)");

  NavigateAndWait("tamtest://red");
  QWidget* view =
      host_.ControlWindow() ? Window::FromHandle(host_.ControlWindow())->Widget() : nullptr;
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(RunUntil(
      [&] {
        QImage shot = view->grab().toImage();
        return !shot.isNull() && shot.pixelColor(20, 20) == QColor(255, 0, 0) &&
               shot.pixelColor(shot.width() - 20, shot.height() - 20) == QColor(255, 0, 0);
      },
      kViewWaitMs))
      << "the view did not draw the red page";
}

// The document's selection, ranges, edit mode, markup and commands, as the page commands use them.
TEST_F(WebViewControlTest, EditsTheDocument) {
  NavigateAndWait("tamtest://edit");
  IHTMLDocument2* document = Document<IHTMLDocument2>();
  IOleCommandTarget* commands = Document<IOleCommandTarget>();
  ASSERT_TRUE(document && commands);
  auto status = [&](DWORD id) {
    OLECMD command{id, 0};
    commands->QueryStatus(&CGID_MSHTML, 1, &command, nullptr);
    return command.cmdf;
  };
  auto selectionType = [&] {
    IHTMLSelectionObject* selection = nullptr;
    std::string type;
    if (document->get_selection(&selection) == S_OK) {
      LPSTR text = nullptr;
      selection->get_type(&text);
      type = TakeText(text);
      selection->Release();
    }
    return type;
  };
  // The text range over the selection as it is now.
  auto selectionRange = [&] {
    IHTMLSelectionObject* selection = nullptr;
    IUnknown* unknown = nullptr;
    IHTMLTxtRange* range = nullptr;
    if (document->get_selection(&selection) == S_OK) {
      if (selection->createRange(&unknown) == S_OK) QueryInterfaceOf(unknown, &range);
      if (unknown) unknown->Release();
      selection->Release();
    }
    return range;
  };

  EXPECT_EQ(status(IDM_COPY), OLECMDF_SUPPORTED);
  EXPECT_EQ(status(IDM_SELECTALL), OLECMDF_SUPPORTED | OLECMDF_ENABLED);
  EXPECT_EQ(status(IDM_PRINT), OLECMDF_SUPPORTED | OLECMDF_ENABLED);
  EXPECT_EQ(status(9999), 0u);
  EXPECT_EQ(selectionType(), "None");
  EXPECT_EQ(commands->Exec(&CGID_MSHTML, IDM_STOP, 0, nullptr, nullptr), OLECMDERR_E_DISABLED);
  EXPECT_EQ(commands->Exec(&IID_IUnknown, IDM_COPY, 0, nullptr, nullptr), OLECMDERR_E_UNKNOWNGROUP);

  ASSERT_EQ(commands->Exec(&CGID_MSHTML, IDM_SELECTALL, 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(selectionType(), "Text");
  EXPECT_EQ(status(IDM_COPY), OLECMDF_SUPPORTED | OLECMDF_ENABLED);
  IHTMLTxtRange* all = selectionRange();
  ASSERT_NE(all, nullptr);
  LPSTR text = nullptr;
  EXPECT_EQ(all->get_text(&text), S_OK);
  EXPECT_EQ(TakeText(text), "alphabeta gamma");
  EXPECT_EQ(all->get_htmlText(&text), S_OK);
  EXPECT_EQ(TakeText(text), "<p id=\"a\">alpha</p><p id=\"b\">beta gamma</p>");

  // Formatting applies to the selection, in and out of the edit mode.
  VARIANT colour;
  VariantInit(&colour);
  colour.vt = VT_I4;
  colour.lVal = 0x99FFFF;
  EXPECT_EQ(commands->Exec(&CGID_MSHTML, IDM_BACKCOLOR, 0, &colour, nullptr), S_OK);
  EXPECT_EQ(commands->Exec(&CGID_MSHTML, IDM_STRIKETHROUGH, 2, nullptr, nullptr), S_OK);
  std::string body = BodyHtml();
  EXPECT_NE(body.find("background-color: rgb(255, 255, 153)"), std::string::npos) << body;
  EXPECT_NE(body.find("<strike>"), std::string::npos) << body;
  LPSTR mode = nullptr;
  EXPECT_EQ(document->get_designMode(&mode), S_OK);
  EXPECT_EQ(TakeText(mode), "off");

  ASSERT_EQ(commands->Exec(&CGID_MSHTML, IDM_CLEARSELECTION, 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(selectionType(), "None");
  EXPECT_EQ(status(IDM_STRIKETHROUGH), OLECMDF_SUPPORTED);

  // A range outlives the selection it came from and replaces what it covers.
  EXPECT_EQ(all->pasteHTML("<p>replaced</p>"), S_OK);
  EXPECT_EQ(BodyHtml(), "<p>replaced</p>");
  all->Release();

  EXPECT_EQ(document->put_designMode("On"), S_OK);
  EXPECT_EQ(document->get_designMode(&mode), S_OK);
  EXPECT_EQ(TakeText(mode), "on");
  EXPECT_EQ(document->put_designMode("maybe"), E_INVALIDARG);
  EXPECT_EQ(document->put_designMode("off"), S_OK);

  IHTMLElement* bodyElement = nullptr;
  ASSERT_EQ(document->get_body(&bodyElement), S_OK);
  EXPECT_EQ(bodyElement->insertAdjacentHTML("afterBegin",
                                            "<div class=\"clipObjectHeader\">A &amp; B</div>"),
            S_OK);
  EXPECT_EQ(bodyElement->insertAdjacentHTML("nowhere", "<p>x</p>"), E_INVALIDARG);
  bodyElement->Release();
  IHTMLDocument3* document3 = Document<IHTMLDocument3>();
  ASSERT_NE(document3, nullptr);
  IHTMLElement* root = nullptr;
  ASSERT_EQ(document3->get_documentElement(&root), S_OK);
  EXPECT_EQ(root->get_outerHTML(&text), S_OK);
  EXPECT_EQ(TakeText(text),
            "<html><head><title>edit page</title></head><body><div class=\"clipObjectHeader\">A "
            "&amp; B</div><p>replaced</p></body></html>");
  root->Release();
  document3->Release();
  commands->Release();
  document->Release();

  // A page whose script never ends: document calls give up at the time limit while the thread
  // keeps running its loop.
  NavigateAndWait("tamtest://spin");
  document = Document<IHTMLDocument2>();
  ASSERT_NE(document, nullptr);
  int turns = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
  ticker.start(50);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(document->get_designMode(&mode), RPC_E_TIMEOUT);
  EXPECT_EQ(mode, nullptr);
  EXPECT_GE(clock.elapsed(), 4500);
  EXPECT_LT(clock.elapsed(), 15000);
  EXPECT_GT(turns, 20);
  document->Release();

  // The host's window goes first: the control sees its window destroyed and lets its site go.
  frame_.DestroyWindow();
  EXPECT_EQ(host_.ControlWindow() ? IsWindow(host_.ControlWindow()) : FALSE, FALSE);
}
