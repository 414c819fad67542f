// CallerThread: the thread that calls one event sink, so that a slow or dead client never holds up
// the thread that posts notifications. The poster queues a copy of each notification (Post) and
// wakes the thread (Wake); the thread, in the multithreaded apartment, calls the sink through its
// own proxy, in posting order, waiting for each call as long as the client lives. A sink that is
// cut off (its process died or stopped answering the runtime's keep-alive) or fails its
// QueryInterface ends the thread, and what is still queued is dropped.
//
// A sink that lives in the poster's own apartment (a connection point's container listening to
// itself) gets a caller without a thread: its notifications wait in the queue until the poster's
// thread delivers them (DeliverQueued), in posting order, so that the poster decides when they
// have all arrived.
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
  // The caller of a sink of the calling thread's apartment: no thread is started and nothing is
  // marshalled; what is posted waits for DeliverQueued on this thread.
  struct OnThisThread {};
  CallerThread(IUnknown* sink, OnThisThread);
  ~CallerThread();
  CallerThread(const CallerThread&) = delete;
  CallerThread& operator=(const CallerThread&) = delete;

  // Queues a copy of the notification; the caller wakes the thread afterwards. A thread that could
  // not enter the runtime calls the sink at once, on the calling thread. Nothing is queued once the
  // thread has stopped.
  void Post(const Ptr<NotificationBase>& notification);
  // Whether this caller has no thread (made OnThisThread), and the thread that delivers for it
  // (0 for a caller thread).
  bool OnOwnThread() const { return ownThread_ != 0; }
  DWORD OwnThread() const { return ownThread_; }
  // A caller without a thread, on the thread that made it: calls the sink with everything queued,
  // in order, including what the calls themselves post. Nothing elsewhere, and nothing when
  // called again from inside a sink call (the outer delivery goes on). A sink that fails as one
  // that is cut off stops the caller.
  void DeliverQueued();
  // STILL_ACTIVE while the thread function runs (a caller without a thread: until Stop); 0 after.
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
  DWORD ownThread_ = 0;  // the thread of a caller without a thread of its own; 0 for the others
  bool delivering_ = false;
};
