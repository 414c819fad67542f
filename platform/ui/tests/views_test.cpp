// Windows inside windows: child dialogs, form views over a template, scroll views, and
// subclassing a control to watch its messages.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/form_view.h"
#include "platform/ui/keys.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_subclass.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

constexpr int kFlag = 202;
constexpr int kText = 203;
constexpr int kStart = 206;
constexpr int kSave = 209;

// A band of options as a control's face shows it: no OK or Cancel, a default button of its own.
const DialogTemplate kBand = {"",
                              200,
                              60,
                              {{DialogItem::CheckBox, kFlag, "Search names", 5, 5, 100, 10},
                               {DialogItem::Edit, kText, "", 5, 20, 120, 12},
                               {DialogItem::DefPushButton, kStart, "Start", 130, 20, 50, 14},
                               {DialogItem::PushButton, kSave, "Save", 130, 40, 50, 14}},
                              WS_CHILD};

struct Clicks {
  std::vector<int> ids;
  void Take(UINT id, int code) {
    if (code == BN_CLICKED) ids.push_back(static_cast<int>(id));
  }
};

class BandDialog : public Dialog {
 public:
  BandDialog() : Dialog(&kBand) {}
  int flag = BST_CHECKED;
  std::string text = "clips";
  Clicks clicks;

 protected:
  void DoDataExchange(DataExchange& dx) override {
    dx.Check(kFlag, flag);
    dx.Text(kText, text);
  }
  BOOL OnCmdMsg(UINT id, int code) override {
    clicks.Take(id, code);
    return code == BN_CLICKED ? TRUE : Dialog::OnCmdMsg(id, code);
  }
};

class BandForm : public FormView {
 public:
  BandForm() : FormView(&kBand) {}
  int flag = BST_UNCHECKED;
  std::string text = "form";
  int initialUpdates = 0;
  Clicks clicks;

 protected:
  void OnInitialUpdate() override {
    ++initialUpdates;
    FormView::OnInitialUpdate();
  }
  void DoDataExchange(DataExchange& dx) override {
    dx.Check(kFlag, flag);
    dx.Text(kText, text);
  }
  BOOL OnCmdMsg(UINT id, int code) override {
    clicks.Take(id, code);
    return TRUE;
  }
};

// Sends the key to the window the way the keyboard does: pre-translation first.
void PressKey(HWND hwnd, WPARAM key) {
  QWidget* widget = Window::FromHandle(hwnd)->Widget();
  QTest::keyClick(widget, key == VK_RETURN ? Qt::Key_Return : Qt::Key_Escape);
}

class ViewsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(frame_.Create(nullptr, RECT{0, 0, 500, 400}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    QApplication::setActiveWindow(frame_.Widget());
  }
  void TearDown() override {
    frame_.DestroyWindow();
    UiTest::TearDown();
  }
  Window frame_;
};

TEST_F(ViewsTest, AChildDialogFillsItsPlaceExchangesDataAndPressesItsOwnDefaultButton) {
  BandDialog band;
  ASSERT_TRUE(band.CreateChild(frame_.Handle(), RECT{0, 0, 400, 300}, 10));
  EXPECT_FALSE(band.CreateChild(frame_.Handle(), RECT{0, 0, 400, 300}, 11)) << "made once";
  EXPECT_TRUE(band.IsChild());
  EXPECT_EQ(GetParent(band.Handle()), frame_.Handle());
  EXPECT_EQ(GetDlgItem(frame_.Handle(), 10), band.Handle());
  EXPECT_TRUE(IsWindowVisible(band.Handle()));
  RECT r{};
  GetClientRect(band.Handle(), &r);
  EXPECT_TRUE(EqualRect(r, RECT{0, 0, 400, 300}));
  EXPECT_TRUE(band.Widget()->windowTitle().isEmpty());
  // WM_INITDIALOG put the members into the controls; UpdateData reads them back.
  EXPECT_EQ(IsDlgButtonChecked(band.Handle(), kFlag), BST_CHECKED);
  EXPECT_EQ(GetDlgItemText(band.Handle(), kText), "clips");
  SetDlgItemText(band.Handle(), kText, "apple pie");
  CheckDlgButton(band.Handle(), kFlag, BST_UNCHECKED);
  ASSERT_TRUE(band.UpdateData(TRUE));
  EXPECT_EQ(band.text, "apple pie");
  EXPECT_EQ(band.flag, BST_UNCHECKED);

  // Return in the edit presses the default button; Escape without a Cancel button leaves the
  // dialog as it is.
  HWND edit = band.GetDlgItem(kText);
  SetFocus(edit);
  ASSERT_TRUE(RunUntil([&] { return GetFocus() == edit; }));
  PressKey(edit, VK_RETURN);
  PressKey(edit, VK_ESCAPE);
  EXPECT_EQ(band.clicks.ids, (std::vector<int>{kStart}));
  EXPECT_TRUE(IsWindow(band.Handle()));
  // Disabled, the default button only beeps.
  EnableWindow(band.GetDlgItem(kStart), FALSE);
  PressKey(edit, VK_RETURN);
  EXPECT_EQ(band.clicks.ids, (std::vector<int>{kStart}));
}

TEST_F(ViewsTest, AFormHoldsTheTemplatesControlsScrollsThemAndHasTheDialogKeyboard) {
  BandForm form;
  ASSERT_TRUE(form.CreateForm(frame_.Handle(), RECT{0, 0, 60, 40}, 12));
  EXPECT_EQ(form.initialUpdates, 1);
  EXPECT_EQ(GetDlgItemText(form.Handle(), kText), "form");
  const RECT templ = MapDialogUnits(RECT{0, 0, 200, 60}, kBand.pointSize);
  EXPECT_EQ(form.GetTotalSize().cx, templ.right);
  EXPECT_EQ(form.GetTotalSize().cy, templ.bottom);
  EXPECT_TRUE(form.HasScrollBar(true));
  EXPECT_TRUE(form.HasScrollBar(false));

  // Scrolled, the controls move with the content.
  HWND save = form.GetDlgItem(kSave);
  const RECT place = MapDialogUnits(RECT{130, 40, 180, 54}, kBand.pointSize);
  RECT before{};
  GetWindowRect(save, &before);
  POINT at{before.left, before.top};
  ScreenToClient(form.Handle(), &at);
  EXPECT_EQ(at.x, place.left);
  EXPECT_EQ(at.y, place.top);
  form.ScrollToPosition(POINT{10, 20});
  EXPECT_EQ(form.GetScrollPosition().x, 10);
  EXPECT_EQ(form.GetScrollPosition().y, 20);
  RECT after{};
  GetWindowRect(save, &after);
  EXPECT_EQ(after.left, before.left - 10);
  EXPECT_EQ(after.top, before.top - 20);

  // Sizes of 1 by 1: the form never scrolls, and what was scrolled comes back.
  form.SetScrollSizes(SIZE{1, 1});
  EXPECT_FALSE(form.HasScrollBar(true));
  EXPECT_EQ(form.GetScrollPosition().y, 0);
  GetWindowRect(save, &after);
  EXPECT_EQ(after.top, before.top);

  SetWindowPos(form.Handle(), nullptr, 0, 0, 400, 300, SWP_NOZORDER);
  HWND edit = form.GetDlgItem(kText);
  SetFocus(edit);
  ASSERT_TRUE(RunUntil([&] { return GetFocus() == edit; }));
  PressKey(edit, VK_RETURN);
  EXPECT_EQ(form.clicks.ids, (std::vector<int>{kStart}));
  SetDlgItemText(form.Handle(), kText, "typed");
  ASSERT_TRUE(form.UpdateData(TRUE));
  EXPECT_EQ(form.text, "typed");
}

// A view of content 300 by 1000 pixels in a window 200 by 100: a vertical bar only; the position
// stays within the content; the wheel scrolls three lines a notch; made tall enough, the bar goes
// and the content is back at the top.
TEST_F(ViewsTest, AScrollViewShowsBarsOnlyForContentThatDoesNotFitAndKeepsThePositionInRange) {
  ScrollView view;
  ASSERT_TRUE(view.Create(frame_.Handle(), RECT{0, 0, 200, 100}, 13, WS_CHILD | WS_VISIBLE));
  view.SetScrollSizes(SIZE{150, 1000}, SIZE{0, 100}, SIZE{0, 10});
  EXPECT_TRUE(view.HasScrollBar(true));
  EXPECT_FALSE(view.HasScrollBar(false));
  const RECT inside = view.GetViewRect();
  EXPECT_LT(inside.right, 200);
  EXPECT_EQ(inside.bottom, 100);
  view.ScrollToPosition(POINT{50, 5000});
  EXPECT_EQ(view.GetScrollPosition().x, 0) << "the content fits across";
  EXPECT_EQ(view.GetScrollPosition().y, 900);
  view.ScrollToPosition(POINT{0, 100});
  view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(-120))), 0);
  EXPECT_EQ(view.GetScrollPosition().y, 130);
  SetWindowPos(view.Handle(), nullptr, 0, 0, 200, 1200, SWP_NOZORDER);
  EXPECT_FALSE(view.HasScrollBar(true));
  EXPECT_EQ(view.GetScrollPosition().y, 0);
  EXPECT_TRUE(EqualRect(view.GetViewRect(), RECT{0, 0, 200, 1200}));
}

// The subclass sees the control's messages first: what it handles never reaches the control,
// what it passes on does; the focus leaving names the window that gets it; the control's end is
// told to it.
TEST_F(ViewsTest, ASubclassSeesTheControlsMessagesFirstAndHearsOfItsEnd) {
  struct Watch : WindowSubclass {
    std::vector<UINT> seen;
    HWND focusTo = nullptr;
    int gone = 0;
    BOOL SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
      seen.push_back(message);
      if (message == WM_KILLFOCUS) focusTo = reinterpret_cast<HWND>(wParam);
      if (message == WM_SETTEXT) {
        *result = FALSE;
        return TRUE;  // refused
      }
      return FALSE;
    }
    void WindowGone(HWND) override { ++gone; }
  } watch;
  BandDialog band;
  ASSERT_TRUE(band.CreateChild(frame_.Handle(), RECT{0, 0, 400, 300}, 10));
  HWND edit = band.GetDlgItem(kText);
  HWND start = band.GetDlgItem(kStart);
  ASSERT_TRUE(SubclassWindow(edit, &watch));
  EXPECT_FALSE(SubclassWindow(edit, &watch)) << "once";
  EXPECT_FALSE(SubclassWindow(nullptr, &watch));

  EXPECT_EQ(SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed")), FALSE);
  EXPECT_EQ(WindowText(edit), "clips");
  SetFocus(edit);
  ASSERT_TRUE(RunUntil([&] { return GetFocus() == edit; }));
  SetFocus(start);
  ASSERT_TRUE(RunUntil([&] { return GetFocus() == start; }));
  EXPECT_NE(std::find(watch.seen.begin(), watch.seen.end(), WM_SETFOCUS), watch.seen.end());
  EXPECT_EQ(watch.focusTo, start);

  band.DestroyWindow();
  EXPECT_EQ(watch.gone, 1);
  EXPECT_FALSE(UnsubclassWindow(edit, &watch)) << "detached with its window";
}

}  // namespace
