// Windows with widgets: handles in the runtime's table, messages for what the widget lives through,
// the window functions, pre-translation of keys and destruction of window trees.
#include "platform/ui/window.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/window_api.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// A window that writes down what it hears.
class Recorder : public Window {
 public:
  // The log is borrowed, not owned. Several recorders in one test share it, so its entries show
  // the order of events across windows, and it has to outlive them all.
  explicit Recorder(std::vector<std::string>* log, std::string name)
      : log_(log), name_(std::move(name)) {}

  std::vector<UINT> messages;
  // Stays at its last value until another WM_KEYDOWN reaches WindowProc, so a test can set it to 0
  // and later read 0 as proof that no key arrived.
  WPARAM lastKey = 0;
  LPARAM lastSize = 0;
  bool consumeReturn = false;
  // Makes PreTranslateMessage claim Return, so the key is used up before any window's WindowProc
  // gets it.
  bool preTranslateReturn = false;

 protected:
  // Notes each message before acting on it, then hands it to Window, so default handling such as
  // WM_CLOSE destroying the window still takes place.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    switch (message) {
      case WM_CREATE:
      case WM_DESTROY:
        // Written before the base class handles the message, so a parent's "destroy" entry comes
        // ahead of those its children add while it is being torn down.
        log_->push_back(name_ + (message == WM_CREATE ? " create" : " destroy"));
        break;
      case WM_SIZE:
        lastSize = lParam;
        break;
      case WM_KEYDOWN:
        lastKey = wParam;
        if (consumeReturn && wParam == VK_RETURN) return 0;
        break;
      default:
        break;
    }
    return Window::WindowProc(message, wParam, lParam);
  }
  // Answers TRUE for a Return key press alone, and only with the flag set; all other messages get
  // FALSE and go on to the next candidate.
  BOOL PreTranslateMessage(MSG* msg) override {
    return preTranslateReturn && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
  }
  // Only logs and deletes nothing, because the recorders are local variables of the tests.
  void PostNcDestroy() override { log_->push_back(name_ + " gone"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Searches everything heard since the window was made. The list is never cleared, so a hit does
// not say when the message came.
bool Heard(const Recorder& window, UINT message) {
  for (UINT m : window.messages)
    if (m == message) return true;
  return false;
}

class WindowTest : public UiTest {
 protected:
  // A member of the fixture, so it outlives the recorders in the test body, and it starts empty
  // for each test because every test gets a new fixture.
  std::vector<std::string> log;
};

TEST_F(WindowTest, ChildWindowsHaveHandlesIdsAndTheirParentsSizeMessages) {
  Recorder frame(&log, "frame"), pane(&log, "pane");
  ASSERT_TRUE(frame.Create(nullptr, RECT{10, 20, 410, 320}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  // The rectangle gives edges, not a size: 5 to 105 and 6 to 56 make the client area of 100 by 50
  // checked below.
  ASSERT_TRUE(pane.Create(frame.Handle(), RECT{5, 6, 105, 56}, 3827, WS_CHILD | WS_VISIBLE));
  EXPECT_TRUE(IsWindow(frame.Handle()));
  EXPECT_EQ(GetDlgItem(frame.Handle(), 3827), pane.Handle());
  EXPECT_EQ(GetDlgCtrlID(pane.Handle()), 3827);
  EXPECT_EQ(GetParent(pane.Handle()), frame.Handle());
  EXPECT_EQ(Window::FromHandle(pane.Handle()), &pane);

  RECT r{};
  ASSERT_TRUE(GetClientRect(pane.Handle(), &r));
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 50);
  // SWP_NOMOVE leaves the two zeros unused and SWP_NOZORDER the null handle, so only the size
  // changes. No loop runs before the checks, so WM_SIZE has to arrive within this call.
  ASSERT_TRUE(SetWindowPos(pane.Handle(), nullptr, 0, 0, 200, 80, SWP_NOMOVE | SWP_NOZORDER));
  EXPECT_EQ(LOWORD(pane.lastSize), 200);
  EXPECT_EQ(HIWORD(pane.lastSize), 80);
  ASSERT_TRUE(GetWindowRect(pane.Handle(), &r));
  RECT frameRect{};
  GetWindowRect(frame.Handle(), &frameRect);
  // The frame's rectangle includes any border, which can only add to the pane's offset of 5, hence
  // at least 5 and not exactly 5.
  EXPECT_EQ(r.left - frameRect.left >= 5, true);

  ASSERT_TRUE(SetWindowText(frame.Handle(), "Search"));
  EXPECT_EQ(WindowText(frame.Handle()), "Search");
  EXPECT_EQ(frame.Widget()->windowTitle().toStdString(), "Search");
}

TEST_F(WindowTest, DestroyingAParentDestroysItsChildrenAfterItAndForgetsTheirHandles) {
  Recorder frame(&log, "frame"), pane(&log, "pane");
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 300, 200}, 0, WS_OVERLAPPEDWINDOW));
  ASSERT_TRUE(pane.Create(frame.Handle(), RECT{0, 0, 50, 50}, 7, WS_CHILD));
  // Kept aside because pane.Handle() is null once the parent is destroyed, and the checks need the
  // old value.
  const HWND paneHandle = pane.Handle();
  ASSERT_TRUE(frame.DestroyWindow());
  EXPECT_FALSE(IsWindow(paneHandle));
  EXPECT_EQ(pane.Handle(), nullptr);
  EXPECT_EQ(pane.Widget(), nullptr);
  EXPECT_EQ(Window::FromHandle(paneHandle), nullptr);
  // The destroy entries run from parent to child and the gone entries from child to parent, so the
  // frame is finished only after its pane.
  EXPECT_EQ(log, (std::vector<std::string>{"frame create", "pane create", "frame destroy",
                                           "pane destroy", "pane gone", "frame gone"}));
  EXPECT_FALSE(SetWindowText(paneHandle, "x")) << "a stale handle reaches nothing";
}

TEST_F(WindowTest, ClosingATopLevelWindowSendsCloseWhoseDefaultDestroysIt) {
  Recorder frame(&log, "frame");
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 300, 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  const HWND handle = frame.Handle();
  // Closes through Qt, as a user would, so the path from the widget's close event to WM_CLOSE is
  // tested too.
  frame.Widget()->close();
  EXPECT_TRUE(Heard(frame, WM_CLOSE));
  EXPECT_FALSE(IsWindow(handle));
}

// Regression: a window made with an owner (a dialog of a pane) gave every child of the owner's
// window a window-system window of its own, and such a child of a window that draws a web view
// was never drawn again.
TEST_F(WindowTest, AWindowMadeWithAnOwnerLeavesTheChildrenOfTheOwnersWindowAsTheyWere) {
  Recorder frame(&log, "frame"), bar(&log, "bar"), pane(&log, "pane"), dialog(&log, "dialog");
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 400, 300}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(bar.Create(frame.Handle(), RECT{0, 0, 400, 30}, 1, WS_CHILD | WS_VISIBLE));
  ASSERT_TRUE(pane.Create(frame.Handle(), RECT{0, 30, 400, 300}, 2, WS_CHILD | WS_VISIBLE));
  ASSERT_TRUE(
      dialog.Create(pane.Handle(), RECT{50, 50, 250, 150}, 0, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  ASSERT_TRUE(dialog.Widget()->isWindow());
  // internalWinId() only reports an existing id. winId() would create a native window on demand
  // and so bring about the very state the loop below rules out for the children.
  EXPECT_NE(dialog.Widget()->internalWinId(), 0u);
  for (const Recorder* child : {&bar, &pane}) {
    EXPECT_FALSE(child->Widget()->testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(child->Widget()->internalWinId(), 0u);
  }
}

TEST_F(WindowTest, KeysArePreTranslatedFromTheFocusWindowUpAndThenDelivered) {
  Recorder frame(&log, "frame"), pane(&log, "pane");
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 300, 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(pane.Create(frame.Handle(), RECT{0, 0, 100, 100}, 1, WS_CHILD | WS_VISIBLE));
  pane.Widget()->setFocusPolicy(Qt::StrongFocus);
  SetFocus(pane.Handle());
  ASSERT_TRUE(RunUntil([&] { return GetFocus() == pane.Handle(); }));
  EXPECT_TRUE(Heard(pane, WM_SETFOCUS));

  QTest::keyClick(pane.Widget(), Qt::Key_A);
  EXPECT_EQ(pane.lastKey, WPARAM{'A'});

  // Remembers each key press it is asked about but consumes Escape alone, so seen tells whether it
  // was asked and the pane's lastKey whether the key got through.
  struct Attached : PreTranslator {
    BOOL PreTranslate(MSG* msg) override {
      if (msg->message != WM_KEYDOWN) return FALSE;
      seen = msg->wParam;
      return msg->wParam == VK_ESCAPE;
    }
    WPARAM seen = 0;
  } attached;
  // Attached to the frame while the pane has the focus, so Escape is caught only if
  // pre-translation climbs to the parent.
  ASSERT_TRUE(AttachPreTranslator(frame.Handle(), &attached));
  QTest::keyClick(pane.Widget(), Qt::Key_Escape);
  EXPECT_EQ(attached.seen, WPARAM{VK_ESCAPE});
  EXPECT_EQ(pane.lastKey, WPARAM{'A'}) << "a key consumed on the way up reaches no window";

  // Now the frame itself claims Return. The attached object is then never asked, and its seen
  // still holds Escape from the step before.
  frame.preTranslateReturn = true;
  pane.lastKey = 0;
  QTest::keyClick(pane.Widget(), Qt::Key_Return);
  EXPECT_EQ(pane.lastKey, 0u);
  EXPECT_EQ(attached.seen, WPARAM{VK_ESCAPE}) << "the window's own object is asked first";
  // The attached object is declared after the frame and so dies first; detaching it here keeps the
  // frame from being left with a pointer to it.
  EXPECT_TRUE(DetachPreTranslator(frame.Handle(), &attached));
}

TEST_F(WindowTest, APreTranslatorHearsWhenItsWindowGoes) {
  struct Attached : PreTranslator {
    BOOL PreTranslate(MSG*) override { return FALSE; }
    void WindowGone(HWND hwnd) override { gone = hwnd; }
    HWND gone = nullptr;
  } attached;
  Recorder frame(&log, "frame");
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 300, 200}, 0, WS_OVERLAPPEDWINDOW));
  const HWND handle = frame.Handle();
  ASSERT_TRUE(AttachPreTranslator(handle, &attached));
  // The same object cannot be attached to a window twice.
  EXPECT_FALSE(AttachPreTranslator(handle, &attached));
  frame.DestroyWindow();
  EXPECT_EQ(attached.gone, handle);
  // The window's end has already dropped the attachment, so there is nothing left to detach.
  EXPECT_FALSE(DetachPreTranslator(handle, &attached));
}

TEST_F(WindowTest, SizeWishesComeFromTheWidgetUnlessTheProcedureAnswers) {
  Recorder frame(&log, "frame"), pane(&log, "pane");
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 300, 200}, 0, WS_OVERLAPPEDWINDOW));
  ASSERT_TRUE(pane.Create(frame.Handle(), RECT{0, 0, 10, 10}, 1, WS_CHILD | WS_VISIBLE));
  pane.Widget()->setMinimumSize(40, 30);
  pane.Widget()->setMaximumSize(500, 400);
  MINMAXINFO info{};
  // The tighter limit wins on each axis: the minimum of 1 by 1 rises to the widget's 40 by 30, the
  // maximum width falls from 1000 to 500, and the maximum height stays 300 because the widget
  // would allow 400.
  info.ptMinTrackSize = POINT{1, 1};
  info.ptMaxTrackSize = POINT{1000, 300};
  info.ptMaxSize = POINT{-1, -1};
  SendMessage(pane.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 40);
  EXPECT_EQ(info.ptMinTrackSize.y, 30);
  EXPECT_EQ(info.ptMaxTrackSize.x, 500);
  EXPECT_EQ(info.ptMaxTrackSize.y, 300);
}

TEST_F(WindowTest, PlacementKeepsTheNormalRectangleOfAMaximisedWindow) {
  Recorder frame(&log, "frame");
  ASSERT_TRUE(frame.Create(nullptr, RECT{30, 40, 330, 240}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  WINDOWPLACEMENT placement{};
  ASSERT_TRUE(GetWindowPlacement(frame.Handle(), &placement));
  EXPECT_EQ(placement.showCmd, UINT{SW_SHOWNORMAL});
  EXPECT_EQ(placement.rcNormalPosition.left, 30);
  EXPECT_EQ(placement.rcNormalPosition.right, 330);

  ShowWindow(frame.Handle(), SW_SHOWMAXIMIZED);
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(frame.Handle()); }));
  ASSERT_TRUE(GetWindowPlacement(frame.Handle(), &placement));
  EXPECT_EQ(placement.showCmd, UINT{SW_SHOWMAXIMIZED});
  EXPECT_EQ(placement.rcNormalPosition.left, 30);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 240);

  // Restores and places the window in one call: the rectangle from 50 to 250 gives the width of
  // 200 checked below.
  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = RECT{50, 60, 250, 160};
  ASSERT_TRUE(SetWindowPlacement(frame.Handle(), &placement));
  ASSERT_TRUE(RunUntil([&] { return !IsZoomed(frame.Handle()); }));
  RECT r{};
  GetWindowRect(frame.Handle(), &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(RectWidth(r), 200);
}

TEST_F(WindowTest, PostedMessagesReachTheWindowThroughTheLoop) {
  Recorder frame(&log, "frame");
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 100, 100}, 0, WS_OVERLAPPEDWINDOW));
  ASSERT_TRUE(frame.PostMessage(WM_USER + 5, 1, 2));
  // Posting only queues the message, so the loop has to run before the window hears it. The window
  // is never shown, which delivery does not require.
  EXPECT_TRUE(RunUntil([&] { return Heard(frame, WM_USER + 5); }));
}

}  // namespace
