// CallerThread: the thread that calls one event sink, so that a slow or dead client never holds up
// the thread that posts notifications. The poster queues a copy of each notification (Post) and
// wakes the thread (Wake); the thread, in the multithreaded apartment, calls the sink through its
// own proxy, in posting order, waiting for each call as long as the client lives. A sink that is
// cut off (its process died or stopped answering the runtime's keep-alive) or fails its
// QueryInterface ends the thread, and what is still queued is dropped.
//
// Lifetime: held through Ptr (the count is 1 after construction, for the first holder to adopt);
// the thread holds a reference of its own until it ends. The thread is never joined: it ends by
// itself after Stop (at its next wake-up, or when a call in progress returns).
#pragma once

#include <atomic>
#include <cstdint>

#include "Common/COM/NotificationBase.h"
#include "Common/Ptr.h"
#include "Common/Queue.h"
#include "platform/base/threads.h"
#include "platform/com/stream.h"

// The exit code of a thread that still runs.
constexpr DWORD STILL_ACTIVE = 259;

class CallerThread {
 public:
  // Marshals the sink for the new thread, starts the thread and waits until it has taken the sink.
  explicit CallerThread(IUnknown* sink);
  ~CallerThread();
  CallerThread(const CallerThread&) = delete;
  CallerThread& operator=(const CallerThread&) = delete;

  // Queues a copy of the notification; the caller wakes the thread afterwards. A thread that could
  // not enter the runtime calls the sink at once, on the calling thread. Nothing is queued once the
  // thread has stopped.
  void Post(const Ptr<NotificationBase>& notification);
  // STILL_ACTIVE while the thread function runs; 0 after.
  DWORD ExitCode() const { return exitCode_.load(); }
  bool Running() const { return running_.load(); }
  // Tells the thread to end: it leaves its loop at the next wake-up.
  void Stop();
  // Milliseconds since the first Stop; 0 while the thread has not been told to stop.
  DWORD StoppedFor() const;
  void Wake() { work_.Set(); }
  void ResetWake() { work_.Reset(); }
  // The connections of its sink (kept by the holder through Advise and Unadvise).
  void SetConnections(LONG count) { connections_ = count; }
  LONG Connections() const { return connections_.load(); }
  // Notifications waiting (for tests and diagnostics).
  bool HasQueued();

  std::atomic<LONG> refCount{1};

 private:
  static void ThreadFunc(CallerThread* self);
  void Run();
  void Drain();
  void DropQueued();

  Event ready_{false, false};
  Event work_{true, false};
  IUnknown* sink_ = nullptr;
  IStream* marshalledSink_ = nullptr;
  Queue<Ptr<NotificationBase>, 10> queue_;
  DWORD threadId_ = 0;
  CriticalSection lock_;
  std::atomic<bool> running_{true};
  std::atomic<int64_t> stoppedAt_{0};  // steady-clock milliseconds of the first Stop; 0 before
  std::atomic<bool> noCom_{false};
  std::atomic<LONG> connections_{0};
  std::atomic<DWORD> exitCode_{STILL_ACTIVE};
};
