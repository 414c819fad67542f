/*
 * Keeps one process-wide table of windows, guarded by windowsMutex, and runs their procedures. A
 * message for a window of the calling thread goes straight to its procedure; one for another
 * thread's window is handed to that thread's queue, and the sender waits for the answer.
 * Procedures are called with the mutex released, because they may create, destroy or send to
 * windows themselves. Each thread also remembers its last window to spare the lock, so whatever
 * removes a record on its own thread has to clear that memory too.
 */
#include "platform/com/message_window.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/syserror.h"
#include "platform/base/threads.h"
#include "platform/com/message_queue.h"
#include "platform/com/thread_loop.h"

namespace {

struct WindowRecord {
  DWORD threadId = 0;
  // Weak, so a record left in the table does not keep its thread's queue alive.
  std::weak_ptr<ThreadQueue> queue;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  std::string name;
  bool destroying = false;
};

std::mutex windowsMutex;
std::unordered_map<HWND, WindowRecord>& Windows() {
  // Never deleted, so the table outlasts static destruction at exit. Callers hold windowsMutex.
  static auto* windows = new std::unordered_map<HWND, WindowRecord>;
  return *windows;
}

HWND NewHandle() {
  static uintptr_t next = 0x10000;  // guarded by windowsMutex
  next += 2;
  // The first handle is 0x10000 + 2 = 0x10002. A wrap to 0 starts there again, since NULL means no
  // window; (HWND)-1 is PeekMessage's filter for thread messages.
  if (next == 0 || next == static_cast<uintptr_t>(-1)) next = 0x10002;
  return reinterpret_cast<HWND>(next);
}

// The window of the calling thread that a message went to last, and its procedure (a thread's
// messages mostly go to one window): forgotten when the window goes.
struct LastWindow {
  HWND hwnd = nullptr;
  WNDPROC proc = nullptr;
};
thread_local LastWindow t_lastWindow;

void ForgetLastWindow(HWND hwnd) {
  if (t_lastWindow.hwnd == hwnd) t_lastWindow = LastWindow{};
}

// The procedure of a window of the calling thread; NULL when hwnd is none of them.
WNDPROC ProcedureOnThisThread(HWND hwnd) {
  // A hit skips the owner check as well as the lock: only windows of this thread are ever stored
  // here.
  if (hwnd && hwnd == t_lastWindow.hwnd) return t_lastWindow.proc;
  std::lock_guard<std::mutex> lock(windowsMutex);
  auto it = Windows().find(hwnd);
  if (it == Windows().end() || it->second.threadId != GetCurrentThreadId()) return nullptr;
  t_lastWindow = LastWindow{hwnd, it->second.proc};
  return it->second.proc;
}

LRESULT CallTimerProcedure(const MSG& msg) {
  try {
    // The timer's id travels in wParam and the procedure's address in lParam. The exception
    // handler's answer is dropped, as a timer procedure has no result.
    reinterpret_cast<TIMERPROC>(msg.lParam)(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
  } catch (const CException& e) {
    HandleWndProcException(e, msg);
  }
  return 0;
}

}  // namespace

LRESULT CallWindowProcedure(WNDPROC proc, const MSG& msg) {
  try {
    return proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  } catch (const CException& e) {
    return HandleWndProcException(e, msg);
  }
}

std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(windowsMutex);
  auto it = Windows().find(hwnd);
  // Also NULL when the record is still there but the queue it pointed to is gone.
  return it == Windows().end() ? nullptr : it->second.queue.lock();
}

LRESULT DeliverSentMessage(const MSG& msg) {
  WNDPROC proc = ProcedureOnThisThread(msg.hwnd);
  return proc ? CallWindowProcedure(proc, msg) : 0;
}

void ForgetWindowsOfThread(DWORD threadId) {
  std::lock_guard<std::mutex> lock(windowsMutex);
  // t_lastWindow is the caller's own, so it is cleared only when the caller is the thread that
  // ends.
  if (threadId == GetCurrentThreadId()) t_lastWindow = LastWindow{};
  std::erase_if(Windows(), [&](const auto& entry) { return entry.second.threadId == threadId; });
}

HWND CreateMessageWindow(WNDPROC proc, const char* name) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Fetched before the record is entered, so a thread that finds the new handle finds its queue
  // too.
  std::shared_ptr<ThreadQueue> queue = CurrentThreadQueue();
  HWND hwnd;
  {
    std::lock_guard<std::mutex> lock(windowsMutex);
    hwnd = NewHandle();
    WindowRecord& record = Windows()[hwnd];
    record.threadId = GetCurrentThreadId();
    record.queue = queue;
    record.proc = proc;
    record.name = name ? name : "";
  }
  // The record is in the table by now, so the procedure can already use its handle, for instance
  // to set user data. A refused window gets no WM_DESTROY.
  if (CallWindowProcedure(proc, MSG{hwnd, WM_CREATE, 0, 0, GetTickCount(), POINT{0, 0}}) == -1) {
    ForgetLastWindow(hwnd);
    std::lock_guard<std::mutex> lock(windowsMutex);
    Windows().erase(hwnd);
    return nullptr;
  }
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(windowsMutex);
    auto it = Windows().find(hwnd);
    if (it == Windows().end() || it->second.destroying) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (it->second.threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Makes a DestroyWindow called from the WM_DESTROY handler fail instead of sending WM_DESTROY
    // again.
    it->second.destroying = true;
    proc = it->second.proc;
  }
  // The record stays until the procedure returns, so its user data can still be read here.
  CallWindowProcedure(proc, MSG{hwnd, WM_DESTROY, 0, 0, GetTickCount(), POINT{0, 0}});
  // Comes after WM_DESTROY so that timers set while handling it are killed as well.
  if (ThreadLoop* loop = CurrentThreadLoopIfAny()) loop->Timers().KillAllOf(hwnd);
  // Has to follow WM_DESTROY: a procedure that sends to its own window puts it back into
  // t_lastWindow.
  ForgetLastWindow(hwnd);
  std::lock_guard<std::mutex> lock(windowsMutex);
  Windows().erase(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(windowsMutex);
  return Windows().count(hwnd) ? TRUE : FALSE;
}

DWORD GetWindowThreadId(HWND hwnd) {
  std::lock_guard<std::mutex> lock(windowsMutex);
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? 0 : it->second.threadId;
}

LONG_PTR SetWindowUserData(HWND hwnd, LONG_PTR data) {
  std::lock_guard<std::mutex> lock(windowsMutex);
  auto it = Windows().find(hwnd);
  // 0 can mean an unknown window or a previous value of 0; the last error does not tell them
  // apart.
  if (it == Windows().end()) return 0;
  LONG_PTR previous = it->second.userData;
  it->second.userData = data;
  return previous;
}

LONG_PTR GetWindowUserData(HWND hwnd) {
  std::lock_guard<std::mutex> lock(windowsMutex);
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? 0 : it->second.userData;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(hwnd);
  // Answering 0 to WM_CREATE accepts the window.
  return 0;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // Tested before hwnd, because a timer set without a window has a procedure but no window.
  if (msg->message == WM_TIMER && msg->lParam) return CallTimerProcedure(*msg);
  if (!msg->hwnd) return 0;
  WNDPROC proc = ProcedureOnThisThread(msg->hwnd);
  return proc ? CallWindowProcedure(proc, *msg) : 0;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const MSG msg{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
  if (WNDPROC proc = ProcedureOnThisThread(hwnd)) return CallWindowProcedure(proc, msg);
  std::shared_ptr<ThreadQueue> owner = QueueOfWindow(hwnd);
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Another thread's window: its thread runs the procedure; this one waits, serving what is
  // sent to its own windows meanwhile.
  SentMessage item;
  // item lives on this stack while the owner's queue has its address, so after a successful Send
  // this function must not return before WaitForReply does.
  item.msg = msg;
  item.sender = CurrentThreadQueue();
  if (!owner->Send(&item)) return 0;
  item.sender->WaitForReply(&item);
  return item.result;
}
