// The timers of one thread. A timer that comes due marks itself pending; GetMessage and
// PeekMessage turn a pending timer into one WM_TIMER once the queue has no posted message, so a
// timer has at most one WM_TIMER waiting however often it came due.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/messages.h"

class QObject;

class ThreadTimers {
 public:
  // agent: the thread's Qt object whose timers drive these.
  explicit ThreadTimers(QObject* agent) : agent_(agent) {}
  ThreadTimers(const ThreadTimers&) = delete;
  ThreadTimers& operator=(const ThreadTimers&) = delete;

  UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
  BOOL Kill(HWND hwnd, UINT_PTR id);
  void KillAllOf(HWND hwnd);
  // A Qt timer of the agent came due; true when it is one of these.
  bool OnQtTimer(int qtTimerId);
  bool Take(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    TIMERPROC proc;
    int qtTimerId;
    bool pending = false;
    uint64_t dueOrder = 0;  // order in which pending timers came due
    DWORD dueTick = 0;
  };
  Timer* Find(HWND hwnd, UINT_PTR id);

  QObject* agent_;
  std::vector<Timer> timers_;
  uint64_t dueCount_ = 0;
};
