// The message loop of a single-threaded apartment, driven by AppModule::Run on a thread of its
// own: posted and thread messages, timers, idle processing, quit codes and exceptions.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/threads.h"
#include "platform/com/appmodule.h"
#include "platform/com/com.h"

namespace {

// Runs a message loop on a separate thread and compares what it did with an expected list of text
// entries. The module's hooks and the window procedure write to one log, so a single list shows
// the order across both. Each AppModule test sets the global module pointer before Run, copies the
// log out before the thread ends and checks it after the join. The last test calls GetMessage
// directly and needs no module.
std::string Hex(UINT message) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", message);
  return text;
}

// Thrown by the window procedure; its text in the log proves that this very exception reached
// ProcessWndProcException.
class TestError : public CException {
 public:
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const override {
    if (helpContext) *helpContext = 0;
    return CopyText("test failure", buffer, maxChars);
  }
};

// WM_USER is 0x400, so this appears in the log as 0x432 and kStartTimer as 0x433.
constexpr UINT kThrow = WM_USER + 50;
constexpr UINT kStartTimer = WM_USER + 51;
constexpr UINT kQuitOnTimer = 7;

// Records what the loop hands it; the window procedure records into the same log.
class RecordingModule : public AppModule {
 public:
  std::vector<std::string> log;
  LONG idleCallsPerPeriod = 2;
  Event* idleReached = nullptr;  // set when the first idle period is over

  // With 2 calls per period, count 0 returns TRUE to ask for another call; count 1 sets the event
  // and returns FALSE, which ends the period.
  BOOL OnIdle(LONG count) override {
    log.push_back("idle " + std::to_string(count));
    if (count + 1 == idleCallsPerPeriod && idleReached) idleReached->Set();
    return count + 1 < idleCallsPerPeriod;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // Only messages without a window are logged here, as no window procedure will see them.
    // Returning FALSE lets the others go on to RecordingProc, which logs them once.
    if (!msg->hwnd) log.push_back("thread " + Hex(msg->message));
    return FALSE;
  }
  LRESULT ProcessWndProcException(const CException& e, const MSG* msg) override {
    char text[64];
    e.GetErrorMessage(text, sizeof text);
    log.push_back(std::string("exception ") + text + " in " + Hex(msg->message));
    return 5;
  }
};

// The window procedure is a plain function with no context argument, so it finds the log through
// this pointer. The tests join their threads, so only one module is in use at a time.
RecordingModule* module = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Kept out of the log so that it holds only what the loop delivered; 0 also lets the creation
    // go ahead.
    case WM_CREATE:
    case WM_DESTROY:
      return 0;
    case WM_TIMER:
      module->log.push_back("timer " + std::to_string(wParam));
      if (wParam == kQuitOnTimer) {
        // Stops the timer before quitting, so "timer 7" is logged once.
        KillTimer(hwnd, wParam);
        PostQuitMessage(33);
      }
      return 0;
    case kStartTimer:
      SetTimer(hwnd, kQuitOnTimer, 10, nullptr);
      // Leaves the switch instead of returning, so the message is logged too.
      break;
    case kThrow:
      // Skips the logging below, so the log shows only the exception entry.
      throw TestError();
  }
  module->log.push_back("window " + Hex(message) + " " + std::to_string(wParam) + " " +
                        std::to_string(lParam));
  return 0;
}

// How many idle periods occur depends on timing, so they are removed before an exact comparison.
std::vector<std::string> WithoutIdle(const std::vector<std::string>& log) {
  std::vector<std::string> rest;
  for (const std::string& entry : log)
    if (entry.rfind("idle ", 0) != 0) rest.push_back(entry);
  return rest;
}

TEST(MessageLoop, MessagesPostedBeforeTheQuitArriveInOrderThenRunEndsWithItsCode) {
  int exitCode = -1;
  std::vector<std::string> log;
  std::thread([&] {
    // A failed assertion here leaves only the lambda; exitCode then stays -1 and the check after
    // the join fails as well.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    RecordingModule m;
    module = &m;
    HWND hwnd = CreateMessageWindow(&RecordingProc, "recorder");
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 1, 10, 11));
    EXPECT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER + 2, 20, 21));
    EXPECT_TRUE(PostMessage(hwnd, kThrow, 0, 0));
    // A null window makes this a thread message, logged as "thread 0x403".
    EXPECT_TRUE(PostMessage(nullptr, WM_USER + 3, 30, 31));
    // The quit is held back until no posted message is left, so the loop still delivers the one
    // posted next.
    PostQuitMessage(12);
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 4, 40, 41));  // still before the quit
    exitCode = m.Run();
    log = m.log;
    DestroyWindow(hwnd);
    CoUninitialize();
  }).join();
  EXPECT_EQ(exitCode, 12);
  const std::vector<std::string> expected = {
      "window 0x401 10 11", "thread 0x402",       "exception test failure in 0x432",
      "thread 0x403",       "window 0x404 40 41",
  };
  EXPECT_EQ(log, expected) << "no idle time while messages wait";
}

TEST(MessageLoop, MessagesFromAnotherThreadTimersAndIdleTimeArriveInOrder) {
  Event idleReached;
  HWND hwnd = nullptr;
  DWORD threadId = 0;
  int exitCode = -1;
  std::vector<std::string> log;
  std::thread apartment([&] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    RecordingModule m;
    m.idleReached = &idleReached;
    module = &m;
    hwnd = CreateMessageWindow(&RecordingProc, "recorder");
    threadId = GetCurrentThreadId();
    exitCode = m.Run();
    log = m.log;
    DestroyWindow(hwnd);
    CoUninitialize();
  });
  // Also orders the threads: hwnd and threadId are written before Run, and the event is set from
  // inside it.
  ASSERT_EQ(idleReached.Wait(), WAIT_OBJECT_0);  // the loop now waits for messages
  EXPECT_TRUE(PostThreadMessage(threadId, WM_USER + 1, 1, 2));
  EXPECT_TRUE(PostMessage(hwnd, WM_USER + 2, 3, 4));
  // The timer must be set on the window's own thread, so the request goes by message. Its tick
  // then ends the loop with 33.
  EXPECT_TRUE(PostMessage(hwnd, kStartTimer, 0, 0));
  apartment.join();

  EXPECT_EQ(exitCode, 33);
  const std::vector<std::string> expected = {"thread 0x401", "window 0x402 3 4", "window 0x433 0 0",
                                             "timer 7"};
  EXPECT_EQ(WithoutIdle(log), expected);
  // Idle time comes first, and every idle period counts up from 0 until OnIdle says no more.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "idle 0");
  EXPECT_EQ(log[1], "idle 1");
  // Holds for later idle periods too, however many the timing produced.
  for (size_t i = 1; i < log.size(); ++i) {
    if (log[i] == "idle 1") {
      EXPECT_EQ(log[i - 1], "idle 0");
    }
  }
}

TEST(MessageLoop, GetMessageServesQtCallsPostedFromAnotherThread) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "Qt's cross-thread event queue locks in ways ThreadSanitizer does not see";
#endif
  QObject* target = nullptr;
  Event ready;
  MSG msg{};
  // Not a value GetMessage returns, so a call that never happened would show.
  BOOL got = -2;
  std::thread apartment([&] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Stays alive while GetMessage blocks, which lasts until the queued call posts the quit;
    // target is therefore valid when the other thread uses it.
    QObject receiver;  // lives on this thread
    target = &receiver;
    ready.Set();
    got = GetMessage(&msg, nullptr, 0, 0);
    CoUninitialize();
  });
  ready.Wait();
  DWORD ranOn = 0;
  // The call is queued to the receiver's thread and runs while GetMessage waits there.
  // PostQuitMessage thus reaches that thread's queue, and GetMessage returns FALSE with code 9.
  QMetaObject::invokeMethod(
      target,
      [&] {
        ranOn = GetCurrentThreadId();
        PostQuitMessage(9);
      },
      Qt::QueuedConnection);
  apartment.join();
  EXPECT_EQ(got, FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_NE(ranOn, 0u);
  EXPECT_NE(ranOn, GetCurrentThreadId());
}

}  // namespace
