#include "platform/web/apartment_wait.h"

#include <QTimer>
#include <chrono>

#include "platform/com/messages.h"
#include "platform/com/thread_loop.h"

bool WaitInApartment(const std::function<bool()>& done, DWORD limitMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  ThreadLoop& loop = CurrentThreadLoop();
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&loop] { loop.StopWaiting(); });
  timer.start(static_cast<int>(std::min<DWORD>(limitMs, 0x7FFFFFFF)));
  bool quitSeen = false;
  int quitCode = 0;
  while (!done() && Clock::now() < deadline) {
    MSG msg;
    while (!quitSeen && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quitSeen = true;
        quitCode = static_cast<int>(msg.wParam);
        break;
      }
      DispatchMessage(&msg);
      if (done()) break;
    }
    if (done() || Clock::now() >= deadline) break;
    loop.Wait();
  }
  if (quitSeen) PostQuitMessage(quitCode);
  return done();
}

void WakeApartmentWait() {
  if (ThreadLoop* loop = CurrentThreadLoopIfAny()) loop->StopWaiting();
}
