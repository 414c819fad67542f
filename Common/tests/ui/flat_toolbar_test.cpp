// The flat toolbar built from a toolbar resource and its string table, and the pane that hosts it:
// labels, tooltips, the chevron, drop-downs, the state poll, centring and command routing.
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

#include "Common/Toolbar/FlatToolbar.h"
#include "Common/UI/ToolbarPane.h"
#include "platform/ui/window_api.h"
#include "testsupport/toolbar_resources.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// The frame of a pane: counts the toolbar's state polls and takes the commands it knows.
class Owner : public Window {
 public:
  int polls = 0;
  UINT handled = 0;
  // The one command this frame accepts. The drop-down test changes it to the id of its menu item.
  UINT takes = kPrintCommand;

  BOOL OnCmdMsg(UINT id, int) override {
    // FALSE passes the command on, which is what lets it reach a pane's command target.
    if (id != takes) return FALSE;
    handled = id;
    return TRUE;
  }

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    // The toolbar asks for its state with a notification code of its own; other notifications keep
    // the base handling.
    if (reinterpret_cast<const NMHDR*>(lParam)->code == FlatToolbar::kStateQuery) {
      ++polls;
      return TRUE;
    }
    return Window::OnNotify(wParam, lParam, result);
  }
};

// Accepts whatever command it is offered and keeps the last id, so a value of 0 means that it was
// not asked.
class Target : public Window {
 public:
  UINT handled = 0;
  BOOL OnCmdMsg(UINT id, int) override {
    handled = id;
    return TRUE;
  }
};

class FlatToolbarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Has to come before a pane is made: a toolbar that finds no resource gets no window.
    RegisterToolbarTestResources();
    ASSERT_TRUE(owner.Create(nullptr, RECT{0, 0, 600, 300}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  void TearDown() override {
    // The pane goes before the owner, whose window is the parent of the pane's.
    pane.reset();
    owner.DestroyWindow();
    UiTest::TearDown();
  }
  // Each call replaces the fixture's pane and destroys the one before, so references to an earlier
  // pane or its toolbar must not be used afterwards. EXPECT is used because ASSERT cannot leave a
  // function that returns a value.
  ToolbarPane& MakePane(BOOL vertical, const RECT& rect = RECT{0, 0, 400, 40}) {
    pane = std::make_unique<ToolbarPane>();
    EXPECT_TRUE(pane->Create(owner.Handle(), rect, 0xE800, kTestToolbar, kTestHotBitmap, vertical,
                             FALSE, kMagenta));
    return *pane;
  }
  // Takes a position on the bar, whereas TB_GETRECT and TB_HIDEBUTTON in the tests take a command
  // id.
  static TBBUTTON Button(FlatToolbar& bar, int index) {
    TBBUTTON b{};
    bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
  }
  // Plays the part of a tooltip control asking the toolbar for a text. The answer may be a pointer
  // or sit in the built-in buffer; with the structure zeroed, no answer reads as an empty string.
  static std::string Tooltip(FlatToolbar& bar, UINT command) {
    NMTTDISPINFO info{};
    info.hdr = NMHDR{bar.Handle(), command, TTN_GETDISPINFOA};
    bar.SendMessage(WM_NOTIFY, command, reinterpret_cast<LPARAM>(&info));
    return info.lpszText ? info.lpszText : info.szText;
  }

  Owner owner;
  std::unique_ptr<ToolbarPane> pane;
};

TEST_F(FlatToolbarTest, ButtonsComeFromTheResourceWithLabelsTooltipsAndTheChevronLast) {
  FlatToolbar& bar = *MakePane(FALSE).Toolbar();
  // The five are print, a separator, source, clip and the chevron.
  ASSERT_EQ(bar.SendMessage(TB_BUTTONCOUNT), 5);
  EXPECT_EQ(Button(bar, 0).idCommand, static_cast<int>(kPrintCommand));
  EXPECT_EQ(Button(bar, 0).iBitmap, 0);
  EXPECT_EQ(Button(bar, 1).fsStyle, BTNS_SEP);
  // For a separator iBitmap holds a width, not an image index. It uses up no image either, so the
  // button after it has image 1.
  EXPECT_EQ(Button(bar, 1).iBitmap, 10) << "the first separator is 10 pixels wide";
  EXPECT_EQ(Button(bar, 2).iBitmap, 1);
  EXPECT_EQ(Button(bar, 4).idCommand, static_cast<int>(FlatToolbar::kChevronCommand));
  // The chevron is on the bar from the start, but hidden while the 400 pixel pane has room for the
  // rest.
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONHIDDEN, FlatToolbar::kChevronCommand));

  char label[32] = {};
  TBBUTTONINFO info{sizeof info, TBIF_TEXT, 0, 0, 0, 0, 0, 0, label, sizeof label};
  bar.SendMessage(TB_GETBUTTONINFO, kPrintCommand, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(label, "print");
  EXPECT_EQ(Tooltip(bar, kPrintCommand), "Print the current page.");
  EXPECT_EQ(Tooltip(bar, kSourceCommand), "") << "a text without a line feed has no tooltip";
  // Reuses the structure and its buffer, so "source" has to overwrite the "print" read before.
  bar.SendMessage(TB_GETBUTTONINFO, kSourceCommand, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(label, "source");
  EXPECT_EQ(Tooltip(bar, FlatToolbar::kChevronCommand), "Access to the items unable to fit");

  // The tooltip the user sees when the mouse rests on a button.
  RECT r{};
  // The rectangle is looked up by command, which keeps the test free of fixed pixel positions. The
  // point lies 3 pixels inside the button.
  bar.SendMessage(TB_GETRECT, kClipCommand, reinterpret_cast<LPARAM>(&r));
  const QPoint at(r.left + 3, r.top + 3);
  QHelpEvent help(QEvent::ToolTip, at, bar.Widget()->mapToGlobal(at));
  // sendEvent delivers at once, so the tooltip's text can be read on the next line without running
  // the event loop.
  QApplication::sendEvent(bar.Widget(), &help);
  EXPECT_TRUE(QToolTip::text().startsWith("Capture the selected portion"));
}

TEST_F(FlatToolbarTest, ATextLabelRowMakesButtonsAsWideAsTheWidestLabel) {
  FlatToolbar& bar = *MakePane(FALSE).Toolbar();
  bar.ShowText(FALSE);
  // TB_GETBUTTONSIZE packs the width in the low word and the height in the high word.
  const LONG plain = LOWORD(bar.SendMessage(TB_GETBUTTONSIZE));
  EXPECT_EQ(plain, 16 + FlatToolbar::kLabelMargin);
  bar.ShowText(TRUE);
  const LRESULT labelled = bar.SendMessage(TB_GETBUTTONSIZE);
  EXPECT_GE(LOWORD(labelled), bar.WidestLabel());
  // The limit does not fall below 26, so very short labels cannot make it stricter than that.
  EXPECT_LE(LOWORD(labelled), std::max(26, bar.WidestLabel() + FlatToolbar::kLabelMargin))
      << "no wider than the widest label and its margin";
  EXPECT_GT(HIWORD(labelled), 22) << "the label rows add height";
}

TEST_F(FlatToolbarTest, AToolbarWhoseResourceIsMissingMakesNoWindow) {
  FlatToolbar bar(4711, 4712, kMagenta, FALSE);
  bar.Create(owner.Handle(), 3828);
  // The missing resource shows as a null handle after Create.
  EXPECT_EQ(bar.Handle(), nullptr);
}

TEST_F(FlatToolbarTest, AButtonBehindTheChevronStaysHiddenAndAddedButtonsLeaveTheChevronLast) {
  FlatToolbar& bar = *MakePane(FALSE).Toolbar();
  // Being listed in the chevron's menu is what puts a button behind the chevron. The pane has
  // room, so the entry is made by hand.
  AppendMenu(bar.ChevronMenu(), MF_STRING, kClipCommand, "clip");
  bar.SendMessage(TB_HIDEBUTTON, kClipCommand, MAKELONG(TRUE, 0));
  // Asks for the button to be shown again. Obeying would offer the command twice, on the bar and
  // in the chevron's menu.
  bar.SendMessage(TB_HIDEBUTTON, kClipCommand, MAKELONG(FALSE, 0));
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONHIDDEN, kClipCommand)) << "it stays behind the chevron";
  EXPECT_EQ(bar.SendMessage(TB_HIDEBUTTON, kClipCommand, MAKELONG(TRUE, 0)), 1)
      << "hiding a hidden button is answered and ignored";
  EXPECT_TRUE(bar.MenuHasCommand(kClipCommand));

  bar.AddButton(2, 40000, "extra", "An extra command");
  const int count = static_cast<int>(bar.SendMessage(TB_BUTTONCOUNT));
  // The new button is slipped in before the chevron, which keeps the last place: count - 1 is the
  // chevron, count - 2 the addition.
  EXPECT_EQ(bar.IndexToCommand(count - 1), static_cast<int>(FlatToolbar::kChevronCommand));
  EXPECT_EQ(bar.IndexToCommand(count - 2), 40000);
  bar.MoveButton(40000, -3);
  EXPECT_EQ(bar.IndexToCommand(0), 40000) << "a negative index counts as 0";
}

TEST_F(FlatToolbarTest, ADropDownIsShownOncePerMenuGiven) {
  FlatToolbar& bar = *MakePane(FALSE).Toolbar();
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 501, "First");
  bar.SetDropDownMenu(kPrintCommand, menu);
  // This style makes the whole button open the menu, not just an arrow beside it.
  EXPECT_TRUE(bar.GetButtonInfo(kPrintCommand).style & BTNS_WHOLEDROPDOWN);
  int shown = 0;
  // Queued before the press because showing the menu waits in an event loop of its own. The timer
  // fires inside that loop and picks the first item; without it the press would not return.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ++shown;
    popup->setActiveAction(popup->actions().first());
    QTest::keyClick(popup, Qt::Key_Return);
  });
  // Pressing the drop-down button shows its menu; the chosen command goes to the owner.
  RECT r{};
  bar.SendMessage(TB_GETRECT, kPrintCommand, reinterpret_cast<LPARAM>(&r));
  // The frame now accepts the menu item's id and no longer the button's own, so only the chosen
  // item can satisfy the check below.
  owner.takes = 501;
  QTest::mousePress(bar.Widget(), Qt::LeftButton, {}, QPoint(r.left + 4, r.top + 4));
  QTest::mouseRelease(bar.Widget(), Qt::LeftButton, {}, QPoint(r.left + 4, r.top + 4));
  EXPECT_EQ(shown, 1);
  // The command may still be queued when the menu closes, hence the wait.
  EXPECT_TRUE(RunUntil([&] { return owner.handled == 501; }));
  // SetDropDownMenu hands the menu over: the caller must not use or destroy it after it was shown,
  // and has to give a new one for the next showing.
  EXPECT_FALSE(IsMenu(menu)) << "the toolbar destroyed the menu after showing it";
  EXPECT_FALSE(bar.ShowDropDownMenu(kPrintCommand)) << "without a new menu nothing is shown";
  bar.RemoveDropDown(kPrintCommand);
  EXPECT_FALSE(bar.GetButtonInfo(kPrintCommand).style & BTNS_WHOLEDROPDOWN);
}

TEST_F(FlatToolbarTest, FlatToolbarPollStopsWhileHidden) {
  // The owner is hidden before the pane exists, so even a poll made during creation would be
  // caught.
  ShowWindow(owner.Handle(), SW_HIDE);
  ToolbarPane& hidden = MakePane(FALSE);
  // The condition never holds, so the event loop runs for the full limit of 700 and a running
  // timer gets its chance to fire.
  RunUntil([] { return false; }, 700);
  EXPECT_EQ(owner.polls, 0) << "no state poll while the toolbar cannot be seen";
  ShowWindow(owner.Handle(), SW_SHOW);
  // Two polls are asked for, since a single one could come from the showing itself and would not
  // prove a repeating timer.
  EXPECT_TRUE(RunUntil([&] { return owner.polls >= 2; }, 3000)) << "the poll runs once shown";
  ShowWindow(hidden.Handle(), SW_HIDE);
  // Lets queued events through before the count is noted, or a poll already on its way would look
  // like one made while hidden.
  RunPending();
  const int before = owner.polls;
  RunUntil([] { return false; }, 700);
  EXPECT_EQ(owner.polls, before);
}

TEST_F(FlatToolbarTest, CommandsGoToTheToolbarThenTheParentThenTheCommandTarget) {
  ToolbarPane& horizontal = MakePane(FALSE);
  Target target;
  ASSERT_TRUE(target.Create(owner.Handle(), RECT{0, 100, 10, 110}, 77, WS_CHILD));
  horizontal.SetCommandTarget(&target);
  FlatToolbar& bar = *horizontal.Toolbar();
  auto click = [&](UINT command) {
    RECT r{};
    bar.SendMessage(TB_GETRECT, command, reinterpret_cast<LPARAM>(&r));
    QTest::mouseClick(bar.Widget(), Qt::LeftButton, {}, QPoint(r.left + 4, r.top + 4));
  };
  // The owner accepts print, and routing stops there: the target is not asked.
  click(kPrintCommand);
  EXPECT_EQ(owner.handled, kPrintCommand);
  EXPECT_EQ(target.handled, 0u);
  click(kSourceCommand);
  EXPECT_EQ(target.handled, kSourceCommand) << "what the parent leaves goes to the target";
}

TEST_F(FlatToolbarTest, CentringIndentNeverNegativeWhenToolbarIsWiderThanPane) {
  struct Case {
    int pane, toolbar, indent;
  } cases[] = {{400, 100, 150}, {100, 100, 0}, {100, 300, 0}, {0, 50, 0}, {301, 100, 100}};
  // The indent is half the spare width, rounded down and not below 0: 400 and 100 give 300 / 2 =
  // 150, 301 and 100 give 201 / 2 = 100, while 100 and 300 would give -100 and are held at 0.
  for (const Case& c : cases)
    EXPECT_EQ(ToolbarPane::CentringIndent(c.pane, c.toolbar), c.indent)
        << c.pane << " " << c.toolbar;

  ToolbarPane& centred = MakePane(FALSE);
  centred.SetCentre(true);
  FlatToolbar& bar = *centred.Toolbar();
  // The left edge of the first button, which shows the indent in effect.
  auto firstLeft = [&] {
    RECT r{};
    bar.SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.left;
  };
  SetWindowPos(centred.Handle(), nullptr, 0, 0, 400, 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(firstLeft(), ToolbarPane::CentringIndent(400, bar.CalcSize().cx));
  SetWindowPos(centred.Handle(), nullptr, 0, 0, 30, 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(firstLeft(), 0) << "a pane narrower than its toolbar does not push the buttons left";

  // Only a change of width re-centres; a minimised pane leaves its toolbar alone.
  SetWindowPos(centred.Handle(), nullptr, 0, 0, 400, 40, SWP_NOMOVE | SWP_NOZORDER);
  // An indent that centring would not produce serves as a mark: if the change of height alone
  // centred again, the 5 would be gone.
  bar.SendMessage(TB_SETINDENT, 5, 0);
  SetWindowPos(centred.Handle(), nullptr, 0, 0, 400, 60, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(firstLeft(), 5);
  RECT before{};
  GetWindowRect(bar.Handle(), &before);
  // Sends the size message alone, with a tiny 10 by 10 area. Acting on it would shrink the toolbar
  // or reset the indent.
  centred.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(10, 10));
  RECT after{};
  GetWindowRect(bar.Handle(), &after);
  EXPECT_TRUE(EqualRect(before, after));
  EXPECT_EQ(firstLeft(), 5);
}

TEST_F(FlatToolbarTest, ButtonsThatDoNotFitGoBehindTheChevronAndComeBackWhenThereIsRoom) {
  // The arguments are the item widths, the room and the chevron's width. Here 88 fits into 200,
  // and the result 4, the number of items, means that nothing overflows.
  EXPECT_EQ(ToolbarPane::FirstOverflowing({26, 10, 26, 26}, 200, 26), 4u);
  // All items need 88 and do not fit 70, so the chevron takes 26 and leaves 44. The first two need
  // 36, a third would make 62: index 2 is the first to go.
  EXPECT_EQ(ToolbarPane::FirstOverflowing({26, 10, 26, 26}, 70, 26), 2u);
  // 52 does not fit 40, and beside the chevron only 14 remain, too little even for the first item.
  EXPECT_EQ(ToolbarPane::FirstOverflowing({26, 0, 26}, 40, 26), 0u);

  ToolbarPane& horizontal = MakePane(FALSE);
  FlatToolbar& bar = *horizontal.Toolbar();
  const LONG button = LOWORD(bar.SendMessage(TB_GETBUTTONSIZE));
  // Room for print, the 10 pixel separator and the chevron, with 4 pixels to spare, so source and
  // clip have to go.
  SetWindowPos(horizontal.Handle(), nullptr, 0, 0, 2 * button + 10 + 4, 40,
               SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONHIDDEN, FlatToolbar::kChevronCommand));
  EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONHIDDEN, kPrintCommand));
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONHIDDEN, kSourceCommand));
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONHIDDEN, kClipCommand));
  ASSERT_EQ(GetMenuItemCount(bar.ChevronMenu()), 2);
  // The menu keeps the order of the bar: source first, then clip.
  EXPECT_EQ(GetMenuItemID(bar.ChevronMenu(), 0), kSourceCommand);
  EXPECT_EQ(GetMenuText(bar.ChevronMenu(), 1, MF_BYPOSITION), "clip");
  EXPECT_TRUE(bar.HasDropDownMenu(FlatToolbar::kChevronCommand));

  // Now everything fits. The menu has to be emptied as well as the buttons shown, since a command
  // still listed there stays hidden.
  SetWindowPos(horizontal.Handle(), nullptr, 0, 0, 500, 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(bar.SendMessage(TB_ISBUTTONHIDDEN, FlatToolbar::kChevronCommand));
  EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONHIDDEN, kClipCommand));
  EXPECT_EQ(GetMenuItemCount(bar.ChevronMenu()), 0);
}

TEST_F(FlatToolbarTest, AVerticalPaneFitsItsToolbarsColumn) {
  // The pane starts 18 pixels wide; FitToolbar then brings its client width to what the toolbar
  // needs.
  ToolbarPane& vertical = MakePane(TRUE, RECT{560, 20, 578, 300});
  FlatToolbar& bar = *vertical.Toolbar();
  // Neither the separator nor the hidden chevron counts as a row.
  EXPECT_EQ(bar.SendMessage(TB_GETROWS), 3) << "one row for each shown button";
  vertical.FitToolbar(TRUE, FALSE);
  RECT r{};
  GetClientRect(vertical.Handle(), &r);
  EXPECT_EQ(RectWidth(r), bar.CalcSize().cx);
  const SIZE extent = bar.CalcSize();
  const LRESULT button = bar.SendMessage(TB_GETBUTTONSIZE);
  // In a column the separator's 10 pixels add to the height instead of the width.
  EXPECT_EQ(extent.cy, 3 * HIWORD(button) + 10) << "three buttons and the separator";
}

}  // namespace
