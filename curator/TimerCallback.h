// Periodic and one-shot timers for an owner, on a hidden message window named "timerCallback"
// of the thread that creates it, and calls posted to that window. The owner hears OnTimer(id) on
// that thread's message loop.
#pragma once

#include <map>
#include <set>

#include "platform/com/messages.h"

namespace curator {

class TimerOwner {
 public:
  virtual void OnTimer(UINT_PTR id) = 0;

 protected:
  ~TimerOwner() = default;
};

class TimerCallback {
 public:
  explicit TimerCallback(TimerOwner& owner) : owner_(owner) {}
  // Destroys the window (which kills every timer).
  ~TimerCallback();
  TimerCallback(const TimerCallback&) = delete;
  TimerCallback& operator=(const TimerCallback&) = delete;

  // Creates the window when there is none. False when it cannot be made.
  bool CreateWindow();
  void DestroyWindow();
  // Sets a timer unless the id is set already (a running timer is left alone). False without a
  // window or when the system refuses.
  bool SetTimer(UINT_PTR id, UINT periodMs, bool oneShot);
  void KillTimer(UINT_PTR id);
  bool IsSet(UINT_PTR id) const { return timers_.count(id) != 0; }
  // OnTimer(id) once, soon: a message posted to the window, which comes in its turn with the
  // thread's other messages (a timer comes only when none waits). Posting the id again before it
  // came changes nothing. False without a window or when the post is refused.
  bool Post(UINT_PTR id);

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnWmTimer(UINT_PTR id);
  void OnPosted(UINT_PTR id);
  void KillAll();

  struct Timer {
    UINT_PTR systemId;
    bool oneShot;
  };
  TimerOwner& owner_;
  HWND window_ = nullptr;
  std::map<UINT_PTR, Timer> timers_;
  std::set<UINT_PTR> posted_;  // posted ids whose message has not come yet
};

}  // namespace curator
