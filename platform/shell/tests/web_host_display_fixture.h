// The web host "Tamsel Web" in the test's process on an X display of the test's own, for tests
// that drive it by clicks and keys through the display, with pages of one colour to tell what it
// shows.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Common/PrimaryDB.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "platform/shell/tests/web_host_pages.h"
#include "platform/shell/webhost/web_host_frame.h"
#include "platform/ui/window_api.h"
#include "platform/web/view/web_engine.h"
#include "testsupport/component_library.h"
#include "testsupport/display_test.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"
#include "testsupport/web_view_input.h"
#include "testsupport/x_input.h"

namespace webhosttest {

using tamsel::testing::RunUntil;
using webhost::WebHostFrame;

constexpr int kWaitMs = 20000;
// What a clipping draws, and what a web page does.
inline const QColor kClipped(32, 96, 192);
inline const QColor kWeb(40, 160, 60);

// A page of one colour.
inline std::string Painted(const std::string& title, const QColor& colour,
                           const std::string& head = {}, const std::string& body = {}) {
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
    const QImage shot = tamsel::testing::ScreenShot();
    return tamsel::testing::CountNear(shot, area, colour, 10) > area.width() * area.height() / 2;
  }
  // Clicks the middle of the widget, or of the page's element, through the display until the
  // click shows (a page just loaded may not take input yet).
  static bool ClickUntil(const std::function<std::optional<QPoint>()>& where,
                         const std::function<bool()>& shown) {
    bool clicked = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::optional<QPoint> at = where();
      // What was clicked went: the click took, and its page is on its way.
      if (!at && clicked) return RunUntil(shown, kWaitMs);
      if (at && tamsel::testing::ClickAt(at->x(), at->y())) {
        clicked = true;
        if (RunUntil(shown, 3000)) return true;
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

  // Whether the window shows the page: its address, its title in the window's, its colour.
  static bool ShowsPage(WebHostFrame* frame, const std::string& url, const std::string& title,
                        const QColor& colour) {
    return Url(frame) == url && WindowText(frame->Handle()) == title + " - Tamsel Web" &&
           Shows(frame, colour);
  }
  // Clicks the tool bar's button of that tip, or the page's element, until the click shows.
  static bool ClickButtonUntil(WebHostFrame* frame, const char* tip,
                               const std::function<bool()>& shown) {
    return ClickUntil([=] { return ButtonMiddle(frame, tip); }, shown);
  }
  static bool ClickElementUntil(WebHostFrame* frame, const std::string& selector,
                                const std::function<bool()>& shown) {
    return ClickUntil([=] { return ElementMiddle(frame, selector); }, shown);
  }
  // Types the address into the address box through the display and presses Return.
  static bool TypeAddress(WebHostFrame* frame, const std::string& address) {
    QLineEdit* box = frame->Toolbar().AddressBox();
    const QPoint at = box->mapToGlobal(box->rect().center());
    return tamsel::testing::ClickAt(at.x(), at.y()) &&
           RunUntil([=] { return box->hasFocus(); }, 3000) &&
           tamsel::testing::PressKey("a", "Control_L") && tamsel::testing::TypeText(address) &&
           RunUntil([=] { return box->text().toStdString() == address; }, 3000) &&
           tamsel::testing::PressKey("Return");
  }
  // Whether the page's own Back and Forward (those of its context menu) are enabled: "back
  // forward", "back", "forward" or "".
  static std::string BackAndForward(WebHostFrame* frame) {
    QWebEnginePage* page = View(frame)->page();
    const bool back = page->action(QWebEnginePage::Back)->isEnabled();
    const bool forward = page->action(QWebEnginePage::Forward)->isEnabled();
    return std::string(back ? "back" : "") + (back && forward ? " " : "") +
           (forward ? "forward" : "");
  }
  // The addresses of the page's history, the current entry's marked "*".
  static std::vector<std::string> History(WebHostFrame* frame) {
    std::vector<std::string> entries;
    QWebEngineHistory* history = View(frame)->page()->history();
    for (const QWebEngineHistoryItem& item : history->items())
      entries.push_back(item.url().toString(QUrl::FullyEncoded).toStdString());
    if (history->currentItemIndex() >= 0 &&
        static_cast<size_t>(history->currentItemIndex()) < entries.size())
      entries[static_cast<size_t>(history->currentItemIndex())] += " *";
    return entries;
  }

  bool started_ = false;
};

}  // namespace webhosttest
