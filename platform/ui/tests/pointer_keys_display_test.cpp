// Keys that the window system hands to the window under the pointer, with no window of the
// display's focus (as a window manager that gives the keyboard to the pointer's window leaves it).
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "testsupport/display_test.h"
#include "testsupport/ui_test.h"
#include "testsupport/x_input.h"

namespace {

using namespace tamsel::testing;

class PointerKeysTest : public UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    if (const std::string missing = XInputMissing(); !missing.empty())
      GTEST_SKIP() << "needs input through the display: " << missing;
    UiTest::SetUp();
  }
};

// Puts the pointer at the screen point and leaves the keyboard to whatever window lies under it.
void KeysFollowThePointerAt(int x, int y) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, static_cast<int16_t>(x),
                   static_cast<int16_t>(y));
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                      XCB_CURRENT_TIME);
  xcb_flush(connection);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
}

TEST_F(PointerKeysTest, TheWindowUnderThePointerTakesItsButtonsKeys) {
  QWidget window;
  window.setWindowTitle("Pointer keys");
  auto* layout = new QVBoxLayout(&window);
  auto* go = new QPushButton("&Go", &window);
  layout->addWidget(go);
  int pressed = 0;
  QObject::connect(go, &QPushButton::clicked, [&] { ++pressed; });
  window.setGeometry(100, 100, 240, 120);
  window.show();
  ASSERT_TRUE(RunUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
  window.activateWindow();
  RunUntil([] { return QGuiApplication::focusWindow() != nullptr; });

  KeysFollowThePointerAt(220, 160);
  ASSERT_TRUE(RunUntil([] { return QGuiApplication::focusWindow() == nullptr; }))
      << "the window kept the display's focus";

  ASSERT_TRUE(PressKey("g", "Alt_L"));
  EXPECT_TRUE(RunUntil([&] { return pressed == 1; })) << "Alt+G did not press the button";
  EXPECT_EQ(QApplication::activeWindow(), &window);
}

}  // namespace
