#include "platform/web/apartment_wait.h"

#include <QTimer>
#include <algorithm>

#include "platform/com/messages.h"
#include "platform/com/thread_loop.h"

bool WaitInApartment(const std::function<bool()>& done, DWORD limitMs) {
  ThreadLoop& loop = CurrentThreadLoop();
  // The limit is a flag as well as a wake-up: PeekMessage serves Qt events too, so the timer may
  // fire while no turn of the loop is waiting.
  bool expired = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    expired = true;
    loop.StopWaiting();
  });
  timer.start(static_cast<int>(std::min<DWORD>(limitMs, 0x7FFFFFFF)));
  bool quitSeen = false;
  int quitCode = 0;
  while (!done() && !expired) {
    MSG msg;
    while (!quitSeen && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quitSeen = true;
        quitCode = static_cast<int>(msg.wParam);
        break;
      }
      DispatchMessage(&msg);
      if (done() || expired) break;
    }
    if (done() || expired) break;
    loop.Wait();
  }
  if (quitSeen) PostQuitMessage(quitCode);
  return done();
}

void WakeApartmentWait() {
  if (ThreadLoop* loop = CurrentThreadLoopIfAny()) loop->StopWaiting();
}
