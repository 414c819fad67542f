/*
 * Dispatches the calling thread's messages until a condition holds; GetMessage blocks, so a
 * condition that changes without a following message goes unnoticed until WakeModalLoop posts one.
 */
#include "platform/ui/modal_loop.h"

#include "platform/base/threads.h"
#include "platform/com/messages.h"

bool RunModalLoop(const std::function<bool()>& done) {
  while (!done()) {
    MSG msg{};
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (got == -1) return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

void WakeModalLoop() { PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0); }
