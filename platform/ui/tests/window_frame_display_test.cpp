// A top-level window's rectangle includes its frame, also under a window manager that frames the
// window only once it shows: a window placed before it shows has its frame where it was placed,
// its placement after a move is where the display has its frame, and a window placed there again
// opens there; without a window manager and with one.
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "testsupport/display_test.h"
#include "testsupport/ui_test.h"
#include "testsupport/window_manager.h"
#include "testsupport/x_windows.h"

namespace {

using namespace tamsel::testing;

constexpr char kTitle[] = "Placed by its frame";

std::string Text(const RECT& r) {
  return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
         std::to_string(r.left) + "+" + std::to_string(r.top);
}

RECT RectOf(const ScreenRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

class WindowFrameTest : public UiTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
    if (GetParam()) {
      manager_ = std::make_unique<MinimalWindowManager>(home());
      if (!manager_->Missing().empty()) GTEST_SKIP() << manager_->Missing();
    }
  }
  void TearDown() override {
    if (!DisplayMissing().empty()) return;
    manager_.reset();
    UiTest::TearDown();
  }

  std::unique_ptr<MinimalWindowManager> manager_;
};

// The window as the display has it, once its frame lies at `frame`; nothing when it never does.
std::optional<PlacedWindow> AwaitFrameAt(const RECT& frame) {
  std::optional<PlacedWindow> shown;
  RunUntil(
      [&] {
        shown = WindowTitledEnding(kTitle);
        return shown && Text(RectOf(shown->frame)) == Text(frame);
      },
      10000);
  return shown;
}

TEST_P(WindowFrameTest, AWindowOpensWithItsFrameWhereItWasPlacedAndWhereItWasLeft) {
  RECT placed{150, 97, 850, 597};
  for (int opening = 0; opening < 3; ++opening) {
    Window window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 300, 300}, 0, WS_OVERLAPPEDWINDOW, 0, kTitle));
    SetWindowPos(window.Handle(), nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER);
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    std::optional<PlacedWindow> shown = AwaitFrameAt(placed);
    ASSERT_TRUE(shown);
    ASSERT_EQ(Text(RectOf(shown->frame)), Text(placed)) << "opening " << opening + 1;
    RECT rect{};
    GetWindowRect(window.Handle(), &rect);
    EXPECT_EQ(Text(rect), Text(placed));

    // The user moves and sizes it (through the window manager when one runs); its placement
    // follows the frame on the display, and the next window opens there.
    const ScreenRect moved{shown->area.x + 40, shown->area.y + 30, shown->area.width - 60,
                           shown->area.height + 20};
    ASSERT_TRUE(MoveAndSize(shown->window, moved));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(RunUntil([&] {
      shown = WindowTitledEnding(kTitle);
      GetWindowPlacement(window.Handle(), &placement);
      return shown && shown->area.width == moved.width && shown->area.x == moved.x &&
             Text(placement.rcNormalPosition) == Text(RectOf(shown->frame));
    })) << Text(placement.rcNormalPosition);
    placed = placement.rcNormalPosition;
  }
}

// Shown maximised first (which a window manager may not do), its normal rectangle is the one it
// was placed at, and shown normal it has its frame there.
TEST_P(WindowFrameTest, AWindowFirstShownMaximisedKeepsItsPlaceForItsNormalState) {
  const RECT placed{150, 97, 850, 597};
  Window window;
  ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 300, 300}, 0, WS_OVERLAPPEDWINDOW, 0, kTitle));
  SetWindowPos(window.Handle(), nullptr, placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, SWP_NOZORDER);
  ShowWindow(window.Handle(), SW_SHOWMAXIMIZED);
  ASSERT_TRUE(RunUntil(
      [&] { return WindowTitledEnding(kTitle) && window.Widget()->windowHandle()->isExposed(); }));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window.Handle(), &placement);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(Text(placement.rcNormalPosition), Text(placed));
  ShowWindow(window.Handle(), SW_SHOWNORMAL);
  EXPECT_TRUE(AwaitFrameAt(placed));
  GetWindowPlacement(window.Handle(), &placement);
  EXPECT_EQ(Text(placement.rcNormalPosition), Text(placed));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowFrameTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
                         });

}  // namespace
