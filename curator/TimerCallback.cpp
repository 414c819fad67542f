/*
 * Turns the timer ticks and posted messages of one hidden window into OnTimer calls on the owner.
 * SetTimer and Post record an id, WindowProc finds the object through the window's user data, and
 * OnWmTimer and OnPosted pass on only ids that are still recorded. A WM_TIMER already under way
 * when its timer was killed is therefore dropped.
 */
#include "curator/TimerCallback.h"

namespace curator {

namespace {
constexpr UINT WM_POSTED_CALL = WM_APP + 0x2B1;
}  // namespace

TimerCallback::~TimerCallback() { DestroyWindow(); }

bool TimerCallback::CreateWindow() {
  if (window_) return true;
  window_ = CreateMessageWindow(&TimerCallback::WindowProc, "timerCallback");
  if (!window_) return false;
  SetWindowUserData(window_, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void TimerCallback::DestroyWindow() {
  KillAll();
  posted_.clear();
  if (!window_) return;
  HWND window = window_;
  window_ = nullptr;
  // Cleared before the window goes, so that a timer or posted message handled during the
  // destruction finds no object.
  SetWindowUserData(window, 0);
  ::DestroyWindow(window);
}

bool TimerCallback::SetTimer(UINT_PTR id, UINT periodMs, bool oneShot) {
  if (timers_.count(id)) return true;
  if (!window_) return false;
  UINT_PTR systemId = ::SetTimer(window_, id, periodMs, nullptr);
  if (!systemId) return false;
  timers_[id] = {systemId, oneShot};
  return true;
}

void TimerCallback::KillTimer(UINT_PTR id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  if (window_) ::KillTimer(window_, found->second.systemId);
  timers_.erase(found);
}

bool TimerCallback::Post(UINT_PTR id) {
  if (!window_) return false;
  if (posted_.count(id)) return true;
  if (!PostMessage(window_, WM_POSTED_CALL, static_cast<WPARAM>(id), 0)) return false;
  posted_.insert(id);
  return true;
}

void TimerCallback::OnPosted(UINT_PTR id) {
  // The id is erased before the owner is called, so OnTimer may post the same id again.
  if (!posted_.erase(id)) return;
  owner_.OnTimer(id);
}

void TimerCallback::KillAll() {
  while (!timers_.empty()) KillTimer(timers_.begin()->first);
}

void TimerCallback::OnWmTimer(UINT_PTR id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  // A one-shot is removed before the call, so OnTimer may set the same id anew; found is not valid
  // after this.
  if (found->second.oneShot) KillTimer(id);
  owner_.OnTimer(id);
}

LRESULT TimerCallback::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    if (auto* self = reinterpret_cast<TimerCallback*>(GetWindowUserData(hwnd)))
      self->OnWmTimer(static_cast<UINT_PTR>(wParam));
    return 0;
  }
  if (message == WM_POSTED_CALL) {
    if (auto* self = reinterpret_cast<TimerCallback*>(GetWindowUserData(hwnd)))
      self->OnPosted(static_cast<UINT_PTR>(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace curator
