// The web host "Tamsel Web" in the test's process on an X display of the test's own, driven by
// clicks through the display: a clipping's link to a web page, then Back, Forward and Back again,
// show the web page (its server asked anew) and the clipping (still confined) in turn.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <functional>
#include <optional>

#include "Common/PrimaryDB.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "platform/shell/tests/web_host_pages.h"
#include "platform/shell/webhost/web_host_frame.h"
#include "platform/ui/window_api.h"
#include "platform/web/view/web_engine.h"
#include "testsupport/component_library.h"
#include "testsupport/display_test.h"
#include "testsupport/local_http_server.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"
#include "testsupport/web_view_input.h"
#include "testsupport/x_input.h"

namespace webhosttest {
namespace {

using tamsel::testing::RunUntil;
using webhost::WebHostFrame;

constexpr int kWaitMs = 20000;
// What the clipping draws, and what the web page does.
const QColor kClipped(32, 96, 192);
const QColor kWeb(40, 160, 60);

// A page of one colour.
std::string Painted(const std::string& title, const QColor& colour, const std::string& head = {},
                    const std::string& body = {}) {
  return "<!doctype html><html><head><title>" + title + "</title>" + head +
         "</head><body style=\"margin: 0; background: " + colour.name().toStdString() + "\">" +
         body + "</body></html>";
}

class WebHostDisplayTest : public tamsel::testing::UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    if (const std::string why = tamsel::testing::XInputMissing(); !why.empty())
      GTEST_SKIP() << "needs input through the display: " << why;
    ASSERT_EQ(tamsel::testing::CallEntryPoint(WEB_BROWSER_PATH, "DllRegisterServer"), S_OK);
    PrepareWebEngine();
    UiTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    started_ = true;
    SetWebClippingsPath(home() + "/Clips");
  }
  void TearDown() override {
    if (!started_) return;
    while (!WebHostFrame::AllFrames().empty()) WebHostFrame::AllFrames().front()->DestroyWindow();
    RunUntil([] { return false; }, 100);
    UiTest::TearDown();
    CoUninitialize();
  }

  // Whether the page's area of the screen shows mostly the colour.
  static bool Shows(WebHostFrame* frame, const QColor& colour) {
    QWebEngineView* view = View(frame);
    if (!view) return false;
    const QRect area = tamsel::testing::ScreenArea(view);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return tamsel::testing::CountNear(shot, area, colour, 10) > area.width() * area.height() / 2;
  }
  // Clicks the middle of the widget, or of the page's element, through the display until the
  // click shows (a page just loaded may not take input yet).
  static bool ClickUntil(const std::function<std::optional<QPoint>()>& where,
                         const std::function<bool()>& shown) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (const std::optional<QPoint> at = where()) {
        if (tamsel::testing::ClickAt(at->x(), at->y()) && RunUntil(shown, 3000)) return true;
      }
      RunUntil([] { return false; }, 200);
    }
    return false;
  }
  static std::optional<QPoint> ButtonMiddle(WebHostFrame* frame, const char* tip) {
    for (QToolButton* button : frame->Toolbar().Widget()->findChildren<QToolButton*>())
      if (button->toolTip() == QLatin1String(tip))
        return button->mapToGlobal(button->rect().center());
    return std::nullopt;
  }
  static std::optional<QPoint> ElementMiddle(WebHostFrame* frame, const std::string& selector) {
    QWebEngineView* view = View(frame);
    const std::optional<QPoint> at = tamsel::testing::ElementMiddle(view, selector);
    return at ? std::optional<QPoint>(view->mapToGlobal(*at)) : std::nullopt;
  }

  bool started_ = false;
};

// Regression: Forward from a clipping to the web page its link had opened showed an error page
// (the web was never asked), while Back and Forward between two web pages worked.
TEST_F(WebHostDisplayTest, BackAndForwardGoBetweenAClippingAndTheWebPageItsLinkOpened) {
  tamsel::testing::LocalServer web;
  web.Set("/page", tamsel::testing::NotStored(Painted("Web page", kWeb)));
  const auto asked = [&](const std::string& path) {
    const std::vector<std::string> paths = web.Paths();
    return std::count(paths.begin(), paths.end(), path);
  };
  // A clipping whose own script and remote picture stay off.
  ASSERT_TRUE(CreateDirectories(home() + "/Clips/linking"));
  const std::string clipping = home() + "/Clips/linking/index.html";
  ASSERT_TRUE(WriteFileAtomically(
      clipping,
      Painted("Clipping", kClipped, "<script>document.title = 'Clipping ran';</script>",
              "<a href=\"" + web.Url("/page") +
                  "\" style=\"display: block; padding: 40px; font-size: 40px\">To the web</a>"
                  "<img src=\"" +
                  web.Url("/leak.png") + "\">")));
  const std::string clippingUrl = QUrl::fromLocalFile(QString::fromStdString(clipping))
                                      .toString(QUrl::FullyEncoded)
                                      .toStdString();

  WebHostFrame* frame = WebHostFrame::Open(clippingUrl);
  ASSERT_NE(frame, nullptr);
  const auto showsClipping = [&] {
    return Url(frame) == clippingUrl && WindowText(frame->Handle()) == "Clipping - Tamsel Web" &&
           Shows(frame, kClipped);
  };
  const auto showsWebPage = [&] {
    return Url(frame) == web.Url("/page") &&
           WindowText(frame->Handle()) == "Web page - Tamsel Web" && Shows(frame, kWeb);
  };
  ASSERT_TRUE(RunUntil(showsClipping, kWaitMs)) << WindowText(frame->Handle());

  ASSERT_TRUE(ClickUntil([&] { return ElementMiddle(frame, "a"); }, showsWebPage))
      << Url(frame) << " " << WindowText(frame->Handle());
  ASSERT_TRUE(
      ClickUntil([&] { return ButtonMiddle(frame, "Back to the page before"); }, showsClipping))
      << Url(frame) << " " << WindowText(frame->Handle());
  const long before = asked("/page");
  EXPECT_TRUE(
      ClickUntil([&] { return ButtonMiddle(frame, "Forward to the page after"); }, showsWebPage))
      << Url(frame) << " " << WindowText(frame->Handle());
  EXPECT_GT(asked("/page"), before) << "the web was not asked going forward";
  const QImage forward = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  CreateDirectories(tamsel::testing::BuildDir() + "/test-output");
  forward.save(QString::fromStdString(tamsel::testing::BuildDir() +
                                      "/test-output/web_host_forward_from_clipping.png"));

  // Back again: the clipping, its script and its remote picture still off.
  EXPECT_TRUE(
      ClickUntil([&] { return ButtonMiddle(frame, "Back to the page before"); }, showsClipping))
      << Url(frame) << " " << WindowText(frame->Handle());
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(WindowText(frame->Handle()), "Clipping - Tamsel Web");
  EXPECT_EQ(asked("/leak.png"), 0) << "the clipping reached the web";
}

}  // namespace
}  // namespace webhosttest
