// A stored page opened in a plain QWebEngineView from its file: URL, as another browser opens it
// (script on, the engine's default settings): the policy the capture writes into it keeps the
// script, handler, frame and base that slipped into it from running, while its own images and
// style sheet still load. The same page without the policy runs them, which shows the test can
// tell. Offscreen, with the engine's sandbox off (the test machines run as root).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <string>

#include "envelopes/html/StoredPagePolicy.h"
#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace htmltest {
namespace {

constexpr int kWaitMs = 20000;

class PagePolicyViewTest : public tamsel::testing::TamselTest {
 protected:
  // Loads the page from a file beside a picture and a style sheet; false when it did not load.
  bool Open(const std::string& page) {
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    pixel.save(QString::fromStdString(home() + "/pic.png"), "PNG");
    WriteFileAtomically(home() + "/style.css", "p { color: rgb(1, 2, 3); }");
    const std::string path = home() + "/index.htm";
    WriteFileAtomically(path, page);
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(&view_, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
      loaded = ok;
      loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    view_.load(QUrl::fromLocalFile(QString::fromStdString(path)));
    loop.exec();
    // Handlers of images that fail and frames that load run after the load; give them time.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    return loaded;
  }
  // The value of an expression, evaluated by the program (not by the page, so the page's policy
  // does not stop it).
  std::string Evaluate(const char* expression) {
    QEventLoop loop;
    std::string result = "<no answer>";
    view_.page()->runJavaScript(QString::fromUtf8(expression), [&](const QVariant& value) {
      result = value.toString().toStdString();
      loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
  }

  QWebEngineView view_;
};

// What slipped past the rewriting, written as a page would hold it: an inline script, an image's
// error handler, a frame with a script URL, and a base that would send links elsewhere; the
// page's own picture and style sheet beside it.
std::string PageBody() {
  return "<title>stored</title>"
         "<link rel=\"stylesheet\" href=\"style.css\">"
         "<base href=\"http://127.0.0.1:9/elsewhere/\">"
         "<script>document.title = 'script ran';</script>"
         "<img id=\"broken\" src=\"missing.png\" "
         "onerror=\"document.body.setAttribute('data-handler', 'ran')\">"
         "<iframe id=\"frame\" src=\"javascript:parent.document.body.setAttribute('data-frame', "
         "'ran')\"></iframe>"
         "<p id=\"text\">text</p><img id=\"pic\" src=\"pic.png\"><a id=\"link\" href=\"next.htm\">"
         "next</a>";
}

TEST_F(PagePolicyViewTest, AStoredPageRunsNothingBecauseOfItsPolicy) {
  ASSERT_TRUE(Open("<!doctype html>" + StoredPagePolicyMeta() + PageBody()));
  EXPECT_EQ(Evaluate("document.title"), "stored");
  EXPECT_EQ(Evaluate("String(document.body.getAttribute('data-handler'))"), "null");
  EXPECT_EQ(Evaluate("String(document.body.getAttribute('data-frame'))"), "null");
  // The base was not taken: the link stays beside the page.
  const std::string link = Evaluate("document.getElementById('link').href");
  EXPECT_EQ(link.rfind("file://", 0), 0u) << link;
  // The page's own picture and style sheet still load.
  EXPECT_EQ(Evaluate("String(document.getElementById('pic').naturalWidth)"), "1");
  EXPECT_EQ(Evaluate("getComputedStyle(document.getElementById('text')).color"), "rgb(1, 2, 3)");
}

TEST_F(PagePolicyViewTest, WithoutThePolicyTheSamePageRuns) {
  ASSERT_TRUE(Open("<!doctype html>" + PageBody()));
  EXPECT_EQ(Evaluate("document.title"), "script ran");
  EXPECT_EQ(Evaluate("String(document.body.getAttribute('data-handler'))"), "ran");
  const std::string link = Evaluate("document.getElementById('link').href");
  EXPECT_EQ(link, "http://127.0.0.1:9/elsewhere/next.htm");
}

}  // namespace
}  // namespace htmltest

int main(int argc, char** argv) {
  // Listing the tests (CTest's discovery) runs without the tests' environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
