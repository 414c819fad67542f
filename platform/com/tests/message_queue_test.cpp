// A thread's message queue without the AppModule loop: filters, the quit message, timers,
// messages sent between threads, and what happens to messages for windows and threads that are
// gone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/messages.h"

namespace {

// Fills the test thread's own queue and takes messages out by hand, so no posted message reaches a
// window procedure unless a test dispatches it. The fixture puts that thread in a single-threaded
// apartment for each test. Only the test of sent messages starts a second thread, with a loop of
// its own. This procedure answers 0 to everything, WM_CREATE included, so windows that use it can
// be created.
LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }
};

// Removes what is there without waiting or dispatching, and returns the message numbers in the
// order they came out.
std::vector<UINT> DrainAll() {
  std::vector<UINT> seen;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) seen.push_back(msg.message);
  return seen;
}

TEST_F(MessageQueue, FiltersAndHoldingBackTheQuitMessage) {
  HWND hwnd = CreateMessageWindow(&QuietProc, "filters");
  ASSERT_NE(hwnd, nullptr);
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 2, 0, 0);
  PostMessage(hwnd, WM_APP, 0, 0);
  // Waiting now: a window message, a thread message, another window message and the quit.
  PostQuitMessage(3827);

  MSG msg{};
  // A held-back quit: look for it alone, take it out, post it again later.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3827u);
  // The filter reaches the quit although three posted messages wait before it. PM_REMOVE uses it
  // up, so the next look finds none.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));

  ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u) << "(HWND)-1 takes thread messages only";
  // Window and range together pass over the older WM_USER + 1, which stays queued.
  ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP);
  EXPECT_EQ(msg.hwnd, hwnd);
  // Without a filter the remaining posted message comes first; only then does GetMessage return
  // FALSE for the quit.
  PostQuitMessage(3827);
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 3827u);
  EXPECT_TRUE(DrainAll().empty());
  // The error value is -1, which counts as true, so a loop has to test for a result above 0.
  EXPECT_EQ(GetMessage(&msg, reinterpret_cast<HWND>(0x5), 0, 0), -1) << "no such window";
  DestroyWindow(hwnd);
}

TEST_F(MessageQueue, TimerWaitsBehindPostedMessagesAndHasOnlyOneMessagePending) {
  HWND hwnd = CreateMessageWindow(&QuietProc, "timers");
  constexpr UINT kPeriodMs = 30;
  ASSERT_EQ(SetTimer(hwnd, 4, kPeriodMs, nullptr), 4u);
  // 150 ms, so the 30 ms timer comes due several times before anything is posted.
  Sleep(kPeriodMs * 5);  // several periods pass with nobody looking
  PostMessage(hwnd, WM_USER, 0, 0);
  PostMessage(hwnd, WM_USER + 1, 0, 0);

  MSG msg;
  std::vector<UINT> order;
  // WM_TIMER comes last although it was due first, because posted messages go ahead of timers.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    order.push_back(msg.message);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_TIMER}));
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, 4u);
  auto start = std::chrono::steady_clock::now();
  std::vector<UINT> rest = DrainAll();
  // A drain that took 30 ms or longer could meet a new, rightful tick, so the check is made only
  // for a quick one.
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kPeriodMs)) {
    EXPECT_TRUE(rest.empty()) << "a timer that came due many times gave more than one WM_TIMER";
  }

  // A killed timer leaves nothing behind, even when it came due meanwhile.
  Sleep(kPeriodMs * 2);
  // Takes back the tick that came due during the 60 ms sleep; the second call finds no timer and
  // returns FALSE.
  EXPECT_TRUE(KillTimer(hwnd, 4));
  EXPECT_FALSE(KillTimer(hwnd, 4));
  EXPECT_TRUE(DrainAll().empty());
  DestroyWindow(hwnd);
}

// Global because a timer procedure gets no pointer to the test's data.
std::vector<UINT_PTR> procCalls;
void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(hwnd, nullptr);
  EXPECT_EQ(message, WM_TIMER);
  procCalls.push_back(id);
}

TEST_F(MessageQueue, ThreadTimerWithProcedureGetsItsOwnIdAndIsCalledByDispatch) {
  // Without a window the requested id 0 is not used; the returned one names the timer from here
  // on.
  UINT_PTR id = SetTimer(nullptr, 0, 10, &TimerProc);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SetTimer(nullptr, id, 10, &TimerProc), id) << "setting it again keeps its id";
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, id);
  // Taking the message out does not call TimerProc; the dispatch does, and exactly one call is
  // expected.
  DispatchMessage(&msg);
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_EQ(procCalls, std::vector<UINT_PTR>{id});
}

// Thread A's window answers with A's thread id after sending a message back to a window of the
// sender, which is waiting for A's answer at that time.
DWORD mainThread = 0;
LRESULT AnswerOnMyThread(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_USER) return 0;
  // The sender is blocked in its own SendMessage and has to serve this call while it waits, or
  // both threads would wait forever.
  LRESULT back = SendMessage(reinterpret_cast<HWND>(wParam), WM_USER + 1, 0, 0);
  // A wrong answer from the sender's window becomes 0, which fails the comparison in the test.
  return back == static_cast<LRESULT>(mainThread) ? GetCurrentThreadId() : 0;
}
LRESULT AnswerThreadId(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_USER + 1 ? GetCurrentThreadId() : 0;
}

TEST_F(MessageQueue, SendMessageRunsTheProcedureOnTheWindowsThread) {
  mainThread = GetCurrentThreadId();
  HWND mine = CreateMessageWindow(&AnswerThreadId, "main");
  // On the window's own thread the procedure is called directly; no loop is running here.
  EXPECT_EQ(SendMessage(mine, WM_USER + 1, 0, 0), static_cast<LRESULT>(mainThread));

  Event ready;
  HWND theirs = nullptr;
  DWORD other = 0;
  std::thread a([&] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    theirs = CreateMessageWindow(&AnswerOnMyThread, "other");
    other = GetCurrentThreadId();
    ready.Set();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(theirs);
    CoUninitialize();
  });
  // theirs and other are written before the event is set, so they may be read after this.
  ready.Wait();
  EXPECT_EQ(SendMessage(theirs, WM_USER, reinterpret_cast<WPARAM>(mine), 0),
            static_cast<LRESULT>(other));
  EXPECT_EQ(GetWindowThreadId(theirs), other);
  EXPECT_FALSE(DestroyWindow(theirs)) << "only the owning thread destroys a window";
  // Ends the other thread's loop, which then destroys its window itself, as only the owner can.
  PostThreadMessage(other, WM_QUIT, 0, 0);
  a.join();

  // The thread and its window are gone.
  EXPECT_FALSE(IsWindow(theirs));
  EXPECT_FALSE(PostMessage(theirs, WM_USER, 0, 0));
  EXPECT_FALSE(PostThreadMessage(other, WM_USER, 0, 0));
  // Sending to a window that is gone returns 0 at once and does not wait for an answer.
  EXPECT_EQ(SendMessage(theirs, WM_USER, 0, 0), 0);
  DestroyWindow(mine);
  EXPECT_FALSE(IsWindow(mine));
  EXPECT_FALSE(PostMessage(mine, WM_USER, 0, 0));
}

TEST_F(MessageQueue, WindowUserDataAndCreationRefusedByTheProcedure) {
  HWND hwnd = CreateMessageWindow(&QuietProc, "data");
  // Returns the previous value: 0 at first, then 42 when 43 is stored.
  EXPECT_EQ(SetWindowUserData(hwnd, 42), 0);
  EXPECT_EQ(GetWindowUserData(hwnd), 42);
  EXPECT_EQ(SetWindowUserData(hwnd, 43), 42);
  EXPECT_TRUE(PostMessage(hwnd, WM_CLOSE, 0, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // Called directly because QuietProc would swallow WM_CLOSE and leave the window alive.
  EXPECT_EQ(DefWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam), 0);
  EXPECT_FALSE(IsWindow(hwnd)) << "WM_CLOSE's default destroys the window";

  // Answering WM_CREATE with -1 vetoes the window, so the caller gets a null handle. The lambda
  // captures nothing and can therefore serve as a plain procedure.
  auto refuse = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    return message == WM_CREATE ? -1 : 0;
  };
  EXPECT_EQ(CreateMessageWindow(refuse, "refused"), nullptr);
}

}  // namespace
