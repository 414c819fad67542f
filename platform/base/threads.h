// Threads, events, locks and time as the components use them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/base/types.h"

// The kernel's id of the calling thread (unique among the live threads of the system).
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Milliseconds since an arbitrary start, wrapping at 2^32 like the design's tick count.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline LONG InterlockedIncrement(std::atomic<LONG>* v) { return ++*v; }
inline LONG InterlockedDecrement(std::atomic<LONG>* v) { return --*v; }

// A recursive lock, entered and left by the same thread, like a critical section.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CriticalSectionLock() { cs_.Leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& cs_;
};

// An event: manual-reset events stay set until reset; auto-reset events release one waiter and
// clear themselves.
class Event {
 public:
  explicit Event(bool manualReset = false, bool initiallySet = false)
      : manual_(manualReset), set_(initiallySet) {}
  void Set();
  void Reset();
  // WAIT_OBJECT_0 when the event was set within the time, else WAIT_TIMEOUT.
  DWORD Wait(DWORD milliseconds = INFINITE);
  bool IsSet() const;

 private:
  const bool manual_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool set_;
};
