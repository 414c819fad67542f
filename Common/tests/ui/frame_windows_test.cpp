// The frame splitter (panes at their ideal sizes, flat etched bars), the bitmap menu (a bitmap
// per command, freed with the menu) and window placement.
#include <QImage>
#include <QWidget>

#include "Common/UI/BitmapMenu.h"
#include "Common/UI/FrameSplitter.h"
#include "Common/UI/WindowPlacement.h"
#include "platform/ui/colors.h"
#include "platform/ui/window_api.h"
#include "testsupport/toolbar_resources.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

class FrameWindowsTest : public UiTest {};

TEST_F(FrameWindowsTest, SplitSizesGiveEachTrackItsIdealAndTheLastTheRest) {
  // The room is 400 less two borders of 2 and one gap of 7, that is 389. The first track gets its
  // ideal 100 and the last the remaining 289, whatever its own ideal says.
  EXPECT_EQ(SplitSizes(400, 2, 7, {100, 0}, {15, 15}), (std::vector<int>{100, 289}));
  // Of 100 there remain 89. The last track's minimum of 15 is set aside first, which cuts the
  // other from 200 to 74.
  EXPECT_EQ(SplitSizes(100, 2, 7, {200, 0}, {15, 15}), (std::vector<int>{74, 15}))
      << "the last track keeps its minimum";
  // An ideal of 5 is raised to the minimum of 15; the last track gets 289 - 15 = 274.
  EXPECT_EQ(SplitSizes(300, 2, 7, {5, 0}, {15, 0}), (std::vector<int>{15, 274}));
  // Two borders and two gaps need 18 of the 10 available. The sizes stop at 0 instead of going
  // negative.
  EXPECT_EQ(SplitSizes(10, 2, 7, {50, 50, 50}, {0, 0, 0}), (std::vector<int>{0, 0, 0}));
}

TEST_F(FrameWindowsTest, PanesTakeTheirIdealWidthAndTheBarsAreEtchedOnTheButtonFace) {
  Window frame;
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 400, 300}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  FrameSplitter columns;
  ASSERT_TRUE(columns.CreateStatic(frame.Handle(), 1, 2));
  SetWindowPos(columns.Handle(), nullptr, 0, 0, 400, 300, SWP_NOZORDER);
  Window left, right;
  ASSERT_TRUE(columns.CreatePane(0, 0, &left, 100, 300));
  ASSERT_TRUE(columns.CreatePane(0, 1, &right, 300, 300));
  // Sets the ideal and minimum width; the new layout is asked for with RecalcLayout.
  columns.SetColumnInfo(0, 100, 15);
  columns.RecalcLayout();
  EXPECT_EQ(columns.GetPane(0, 1), right.Handle());
  EXPECT_EQ(GetDlgCtrlID(right.Handle()), static_cast<int>(SplitterWindow::IdFromRowCol(0, 1)));
  int width = 0, minimum = 0;
  columns.GetColumnInfo(0, &width, &minimum);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(minimum, 15);
  RECT r{};
  GetClientRect(right.Handle(), &r);
  // The right pane was created with a width of 300 but gets what the borders, the bar and the left
  // pane leave.
  EXPECT_EQ(RectWidth(r), 400 - 2 * SplitterWindow::kBorder - SplitterWindow::kGap - 100);

  // grab renders the widget into an image, so the colours can be checked without reading the
  // screen.
  const QImage shot = columns.Widget()->grab().toImage();
  // The bar starts where the left pane ends. The pixels are read at row 150, half way down, clear
  // of the bar's ends.
  const int barLeft = SplitterWindow::kBorder + 100;
  const QColor face = ColorOf(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(shot.pixelColor(barLeft + 1, 150), face) << "the bar's fill";
  EXPECT_EQ(shot.pixelColor(barLeft + 2, 150), ColorOf(GetSysColor(COLOR_BTNSHADOW)))
      << "the etched edge's outer line, inset by 2";
  frame.DestroyWindow();
}

// A child's rectangle reads in its parent's client coordinates; a move happens only for a changed
// rectangle, and a place or a size alone changes only that.
TEST_F(FrameWindowsTest, AWindowMovesOnlyWhenItsRectangleInTheParentChanges) {
  Window frame, child;
  ASSERT_TRUE(frame.Create(nullptr, RECT{50, 40, 450, 340}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(child.Create(frame.Handle(), RECT{10, 20, 110, 70}, 5, WS_CHILD | WS_VISIBLE));
  // The frame stands at 50, 40, so a rectangle left in screen coordinates would not equal the one
  // the child was created with.
  const RECT at = GetWindowRectInParent(child.Handle());
  EXPECT_TRUE(EqualRect(at, RECT{10, 20, 110, 70}));
  EXPECT_TRUE(EqualRect(GetWindowRectInParent(frame.Handle()), RECT{0, 0, 0, 0})) << "no parent";
  EXPECT_TRUE(EqualRect(GetWindowRectInParent(nullptr), RECT{0, 0, 0, 0}));

  // Left and right both shift by 20, so the size stays 100 by 50; the next call keeps the corner
  // and changes the size to 200 by 70.
  MoveWindowIfChanged(child.Handle(), at, RECT{30, 20, 130, 70});  // moved only
  EXPECT_TRUE(EqualRect(GetWindowRectInParent(child.Handle()), RECT{30, 20, 130, 70}));
  MoveWindowIfChanged(child.Handle(), RECT{30, 20, 130, 70}, RECT{30, 20, 230, 90});  // sized only
  EXPECT_TRUE(EqualRect(GetWindowRectInParent(child.Handle()), RECT{30, 20, 230, 90}));
  // The old rectangle given is the one compared: equal rectangles move nothing.
  MoveWindowIfChanged(child.Handle(), RECT{0, 0, 5, 5}, RECT{0, 0, 5, 5});
  EXPECT_TRUE(EqualRect(GetWindowRectInParent(child.Handle()), RECT{30, 20, 230, 90}));
  // The rectangles differ, yet without a window there is nothing to move and the call simply
  // returns.
  MoveWindowIfChanged(nullptr, RECT{0, 0, 1, 1}, RECT{0, 0, 2, 2});
  frame.DestroyWindow();
}

TEST_F(FrameWindowsTest, ABitmapMenuGivesEachCommandWithABitmapResourceItsPicture) {
  RegisterToolbarTestResources();
  ResourceTable& r = ModuleResources(ThisModule());
  r.Menu(504,
         {{"Context-Arks",
           0,
           MF_POPUP,
           {{"Create new sub-category", kPrintCommand}, {"", 0, MF_SEPARATOR}, {"Copy", 22782}}}});
  // The bitmap is registered under the command's own id, which is how the menu finds it. Command
  // 22782 has none.
  r.Bitmap(kPrintCommand, ImageSource::FromXpm(kToolbarNormalStrip));
  // Declared outside the block so that the handle's value can still be tried after the menu is
  // gone.
  HBITMAP kept = nullptr;
  {
    BitmapMenu menu;
    ASSERT_TRUE(menu.Load(504));
    EXPECT_FALSE(menu.Load(504)) << "a menu loads once";
    kept = menu.BitmapOf(kPrintCommand);
    ASSERT_NE(kept, nullptr);
    SIZE size{};
    ASSERT_TRUE(GetBitmapSize(kept, &size));
    const LONG mark = GetMenuCheckMarkDimensions();
    // The picture is as wide as the system's check mark, whatever the width of the registered
    // strip.
    EXPECT_EQ(size.cx, LOWORD(static_cast<DWORD>(mark)));
    EXPECT_EQ(menu.BitmapOf(22782), nullptr) << "a command without a bitmap stays plain";
    // The separator counts as an item beside the two commands.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu.Menu(), 0)), 3);
  }
  SIZE size{};
  // The handle is only probed here: a failing size query shows that the bitmap no longer exists.
  EXPECT_FALSE(GetBitmapSize(kept, &size)) << "the menu's end deleted its bitmaps";
}

}  // namespace
