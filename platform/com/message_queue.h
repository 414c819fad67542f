// The message queue of one thread. Any thread may post to it or send through it; only the owner
// takes messages out. Threads get their queue on first use; it ends with the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/messages.h"

class QObject;
class ThreadQueue;
struct pollfd;

// What a thread's message loop watches besides its queue while it waits a moment for a message
// before it sleeps in its Qt loop: sockets whose frames would otherwise reach the thread through
// another one (the component runtime's connections whose calls the thread serves).
class ArrivalWatch {
 public:
  virtual ~ArrivalWatch() = default;
  // Appends the descriptors to wait on for reading; none when there is nothing to watch now.
  virtual void Begin(std::vector<pollfd>* fds) = 0;
  // Takes in what came on the descriptors that poll found readable (`fds`: those Begin appended);
  // one that is not to be waited on for the rest of the watch gets the descriptor -1. True when
  // that gave the thread work to do other than messages (the watch returns for it).
  virtual bool Read(pollfd* fds, size_t count) = 0;
  // The watch is over. `idle`: nothing came that the thread takes, and it sleeps in its Qt loop
  // next.
  virtual void End(bool idle) = 0;
};

// The calling thread's watch (NULL: none); it stays alive while it is set.
void SetArrivalWatch(ArrivalWatch* watch);

// A message another thread sent to a window of the queue's owner; it lives on the sender's stack
// until `done`.
struct SentMessage {
  MSG msg{};
  LRESULT result = 0;
  bool done = false;  // guarded by the sender's queue
  std::shared_ptr<ThreadQueue> sender;
};

class ThreadQueue {
 public:
  explicit ThreadQueue(DWORD threadId) : threadId_(threadId) {}
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  DWORD ThreadId() const { return threadId_; }

  // Any thread. False once the owner has ended.
  bool Post(const MSG& msg);
  bool Send(SentMessage* item);

  // Owner only.
  void PostQuit(int exitCode);
  // Serves the sent messages (ServeSent), then takes the first posted message that matches the
  // filter, else the pending quit (whatever the filter); removed when `remove`.
  bool TakePosted(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
  // Runs the window procedures of the messages other threads sent, and answers their senders.
  void ServeSent();
  // Serves messages sent to this thread until `item` (sent by this thread) has its answer.
  void WaitForReply(SentMessage* item);

  // The owner's Qt object that Post and Send wake (NULL: the owner has no loop yet or any more).
  void AttachWaker(QObject* waker);
  void WakeHandled();
  // Waits a short while for a post or send, so that one arriving right away is taken without the
  // Qt wake-up; while it waits, arrivals do not wake the Qt loop. With descriptors to watch
  // (`watch`), it sleeps until one is readable or something arrives; else it busy-waits for a
  // shorter while. True when something arrived meanwhile.
  bool WaitForArrival(ArrivalWatch* watch);
  enum class Arrival {
    Message,    // a post or send (or the quit)
    Work,       // the watch's sockets brought the thread work of its own (ArrivalWatch::Read)
    Nothing,    // nothing came for a tick or more
    Unwatched,  // there was nothing to watch (no descriptors, or no tick)
  };
  // Sleeps on the watch's descriptors and on the queue until one of the above; the owner only.
  Arrival Watch(ArrivalWatch* watch);
  // Makes what a watch needs (SetArrivalWatch): its descriptors exist from then on.
  void PrepareWatch();
  // The owner ends: later posts fail, senders still waiting get 0.
  void End();

 private:
  void WakeLocked();
  bool SpinForArrival();
  // Starts or stops the owner's watch tick; false when it cannot.
  bool Tick(bool on);
  static void Complete(SentMessage* item, LRESULT result);

  const DWORD threadId_;
  std::mutex mutex_;
  std::condition_variable sentChanged_;
  std::deque<MSG> posted_;
  std::deque<SentMessage*> sent_;
  bool quit_ = false;
  int quitCode_ = 0;
  bool ended_ = false;
  QObject* waker_ = nullptr;
  bool wakePending_ = false;
  bool ownerSpinning_ = false;
  bool ownerWatching_ = false;
  int arrivalFd_ = -1;  // an eventfd written while the owner sleeps watching (made on first use)
  // The owner's own: the watch's tick (a timerfd, made on first use), whether it runs, and whether
  // something came since it last ticked.
  int tickFd_ = -1;
  bool ticking_ = false;
  bool activeSinceTick_ = false;
  std::atomic<bool> arrived_{false};
};

// The calling thread's queue, made on first use.
const std::shared_ptr<ThreadQueue>& CurrentThreadQueue();
// The queue of a thread; NULL when it has none (or has ended).
std::shared_ptr<ThreadQueue> ThreadQueueOf(DWORD threadId);

// True when msg passes GetMessage's filter (hwnd NULL: any; (HWND)-1: thread messages only).
bool MessageMatches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax);

// The QEvent type with which a queue wakes its owner's loop.
int QueueWakeEventType();

// Qt hands events between threads with locks that ThreadSanitizer does not see; in such builds
// the wake event's handoff is declared to it (posting releases, receiving acquires).
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
inline void HandOffEvent(void* event) { __tsan_release(event); }
inline void ReceiveEvent(void* event) { __tsan_acquire(event); }
#else
inline void HandOffEvent(void*) {}
inline void ReceiveEvent(void*) {}
#endif
