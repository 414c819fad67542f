/*
 * Runs a thread's timers on Qt timers and turns those that came due into WM_TIMER messages. Set
 * starts a Qt timer on the agent; when it fires, OnQtTimer marks the entry pending and the agent
 * ends the thread's waits, after which Take builds the message. SetTimer and KillTimer reach the
 * calling thread's own ThreadTimers through its loop, so the list needs no lock.
 */
#include "platform/com/timers.h"

#include <QObject>
#include <algorithm>
#include <atomic>

#include "platform/base/syserror.h"
#include "platform/base/threads.h"
#include "platform/com/message_queue.h"
#include "platform/com/message_window.h"
#include "platform/com/thread_loop.h"

namespace {

constexpr UINT kMinimumElapse = 10;
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

// Ids of timers without a window: unique in the process.
UINT_PTR NewThreadTimerId() {
  static std::atomic<UINT_PTR> next{0x7F00};
  UINT_PTR id = ++next;
  // Zero means failure to SetTimer's caller, so a counter that wraps round to it is advanced once
  // more.
  return id ? id : ++next;
}

// A timer's window must belong to the calling thread.
bool OwnsWindow(HWND hwnd) {
  if (!hwnd) return true;
  if (GetWindowThreadId(hwnd) == GetCurrentThreadId()) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

}  // namespace

ThreadTimers::Timer* ThreadTimers::Find(HWND hwnd, UINT_PTR id) {
  for (Timer& t : timers_)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

UINT_PTR ThreadTimers::Set(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  // An elapse of 0 becomes 10 ms; the upper bound keeps the value within the int that startTimer
  // takes.
  const int interval = static_cast<int>(std::clamp(elapseMs, kMinimumElapse, kMaximumElapse));
  Timer* timer = Find(hwnd, id);
  if (timer) {  // set again: new period and procedure, counted from now
    agent_->killTimer(timer->qtTimerId);
    timer->pending = false;
  } else {
    // Without a window the caller's id serves only to find a live timer to set again; a new timer
    // gets an id of its own.
    if (!hwnd) id = NewThreadTimerId();
    timers_.push_back(Timer{hwnd, id, proc, 0});
    timer = &timers_.back();
  }
  timer->proc = proc;
  timer->qtTimerId = agent_->startTimer(interval, Qt::PreciseTimer);
  if (timer->qtTimerId == 0) {
    // The pointer into the vector gives the index to erase; it is valid because nothing was added
    // since it was taken.
    timers_.erase(timers_.begin() + (timer - timers_.data()));
    return 0;
  }
  // A window's timer may have id 0 and keeps it in the list; 1 is returned so that success is not
  // mistaken for failure.
  return hwnd && id == 0 ? 1 : id;
}

BOOL ThreadTimers::Kill(HWND hwnd, UINT_PTR id) {
  Timer* timer = Find(hwnd, id);
  if (!timer) return FALSE;
  agent_->killTimer(timer->qtTimerId);
  timers_.erase(timers_.begin() + (timer - timers_.data()));
  return TRUE;
}

void ThreadTimers::KillAllOf(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& t) {
    if (t.hwnd != hwnd) return false;
    agent_->killTimer(t.qtTimerId);
    return true;
  });
}

bool ThreadTimers::OnQtTimer(int qtTimerId) {
  for (Timer& t : timers_) {
    if (t.qtTimerId != qtTimerId) continue;
    // Coming due again while pending changes nothing, so the message keeps the place and tick of
    // the first time.
    if (!t.pending) {
      t.pending = true;
      t.dueOrder = ++dueCount_;
      t.dueTick = GetTickCount();
    }
    return true;
  }
  return false;
}

bool ThreadTimers::Take(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  Timer* first = nullptr;
  for (Timer& t : timers_) {
    // Picks the matching timer that came due earliest: with orders 5 and 7 pending, 5 goes first
    // wherever it stands in the list.
    if (!t.pending || (first && first->dueOrder < t.dueOrder)) continue;
    MSG candidate{t.hwnd, WM_TIMER, t.id, 0, 0, POINT{0, 0}};
    if (MessageMatches(candidate, hwnd, filterMin, filterMax)) first = &t;
  }
  if (!first) return false;
  *msg = MSG{first->hwnd,    WM_TIMER,   first->id, reinterpret_cast<LPARAM>(first->proc),
             first->dueTick, POINT{0, 0}};
  // A peek that does not remove leaves the timer pending, so the next call finds it again.
  if (remove) first->pending = false;
  return true;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapseMs, TIMERPROC proc) {
  if (!OwnsWindow(hwnd)) return 0;
  return CurrentThreadLoop().Timers().Set(hwnd, idEvent, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR idEvent) {
  // A thread without a loop has set no timer, so none is made just to look.
  ThreadLoop* loop = CurrentThreadLoopIfAny();
  if (!OwnsWindow(hwnd) || !loop) return FALSE;
  return loop->Timers().Kill(hwnd, idEvent);
}
