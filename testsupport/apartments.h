// Helpers for tests that call across apartments: the calling thread is a single-threaded
// apartment that serves its messages while another thread works. Header-only; the test links the
// component runtime.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/messages.h"

namespace tamsel::testing {

// Serves the calling thread's messages until done() holds or timeoutMs have passed; whether it
// held.
inline bool ServeUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(1);
  }
  return true;
}

// Serves the calling thread's messages until done() holds, however long that takes.
inline void PumpUntil(const std::function<bool()>& done) { ServeUntil(done, INFINITE); }

// Runs body on a new thread of the multithreaded apartment while this STA serves its messages.
inline void RunInMta(const std::function<void()>& body) {
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    body();
    CoUninitialize();
    finished = true;
  });
  PumpUntil([&] { return finished.load(); });
  worker.join();
}

}  // namespace tamsel::testing
