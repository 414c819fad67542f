#include "platform/com/message_queue.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "platform/base/syserror.h"
#include "platform/base/threads.h"
#include "platform/com/message_window.h"
#include "platform/com/remote/brief_poll.h"
#include "platform/com/thread_loop.h"

namespace {

// How long an idle owner looks for an arrival before it sleeps in its Qt loop: about as long as
// a call between processes takes to come in.
constexpr int kArrivalSpinUs = 50;
// An owner with sockets to watch sleeps on them and its queue, instead of in its Qt loop, until
// nothing has come for one to two of these periods: Qt's own events wait that long at most.
constexpr long kArrivalWatchTickMs = 2;

// While calls come one after another through a thread's watched sockets, its Qt events are
// served at most this often: between two calls the thread goes back to its sockets at once.
constexpr auto kQtEventsInCallBursts = std::chrono::microseconds(500);

thread_local ArrivalWatch* t_arrivalWatch = nullptr;
thread_local std::chrono::steady_clock::time_point t_qtEventsServed;
thread_local std::chrono::steady_clock::time_point t_watchBrought;  // a message, last

// Serves the thread's Qt events, except in a burst of calls (above) when it did so a moment ago.
void ServeQtEventsBetweenCalls() {
  const auto now = std::chrono::steady_clock::now();
  if (now - t_watchBrought < kQtEventsInCallBursts &&
      now - t_qtEventsServed < kQtEventsInCallBursts)
    return;
  t_qtEventsServed = now;
  ServeQtEvents();
}

std::mutex queuesMutex;
std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>>& Queues() {
  static auto* queues = new std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>>;
  return *queues;
}

// Owns the calling thread's queue; at the thread's end the queue stops taking messages and the
// thread's windows go.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    queue->End();
    ForgetWindowsOfThread(queue->ThreadId());
    std::lock_guard<std::mutex> lock(queuesMutex);
    Queues().erase(queue->ThreadId());
  }
};

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

// One look at the calling thread's queue: sent messages are served, then the first posted
// message, the quit, or a pending timer is taken.
bool PeekOnce(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  ThreadLoop& loop = CurrentThreadLoop();
  return loop.Queue().TakePosted(msg, hwnd, filterMin, filterMax, remove) ||
         loop.Timers().Take(msg, hwnd, filterMin, filterMax, remove);
}

bool IsValidFilterWindow(HWND hwnd) {
  return !hwnd || hwnd == reinterpret_cast<HWND>(-1) || IsWindow(hwnd);
}

}  // namespace

int QueueWakeEventType() {
  static const int type = QEvent::registerEventType();
  return type;
}

bool MessageMatches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd) return false;
  } else if (hwnd && msg.hwnd != hwnd) {
    return false;
  }
  return (filterMin == 0 && filterMax == 0) ||
         (msg.message >= filterMin && msg.message <= filterMax);
}

const std::shared_ptr<ThreadQueue>& CurrentThreadQueue() {
  thread_local QueueHolder holder;
  if (!holder.queue) {
    auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    {
      std::lock_guard<std::mutex> lock(queuesMutex);
      Queues()[queue->ThreadId()] = queue;
    }
    holder.queue = std::move(queue);
  }
  return holder.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueueOf(DWORD threadId) {
  if (threadId == GetCurrentThreadId()) return CurrentThreadQueue();
  std::lock_guard<std::mutex> lock(queuesMutex);
  auto it = Queues().find(threadId);
  return it == Queues().end() ? nullptr : it->second;
}

bool ThreadQueue::Post(const MSG& msg) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ended_) return false;
  posted_.push_back(msg);
  WakeLocked();
  return true;
}

bool ThreadQueue::Send(SentMessage* item) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ended_) return false;
  sent_.push_back(item);
  sentChanged_.notify_all();  // the owner may itself be waiting for a reply
  WakeLocked();
  return true;
}

void ThreadQueue::PostQuit(int exitCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  quit_ = true;
  quitCode_ = exitCode;
  WakeLocked();
}

bool ThreadQueue::TakePosted(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!sent_.empty()) {
    SentMessage* item = sent_.front();
    sent_.pop_front();
    lock.unlock();
    Complete(item, DeliverSentMessage(item->msg));
    lock.lock();
  }
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!MessageMatches(*it, hwnd, filterMin, filterMax)) continue;
    *msg = *it;
    if (remove) posted_.erase(it);
    return true;
  }
  if (!quit_) return false;
  *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode_), 0);
  if (remove) quit_ = false;
  return true;
}

void ThreadQueue::ServeSent() {
  for (;;) {
    SentMessage* item;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (sent_.empty()) return;
      item = sent_.front();
      sent_.pop_front();
    }
    Complete(item, DeliverSentMessage(item->msg));
  }
}

void ThreadQueue::WaitForReply(SentMessage* item) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!item->done) {
    if (!sent_.empty()) {
      lock.unlock();
      ServeSent();
      lock.lock();
      continue;
    }
    sentChanged_.wait(lock);
  }
}

void ThreadQueue::Complete(SentMessage* item, LRESULT result) {
  std::shared_ptr<ThreadQueue> sender = item->sender;  // the item goes once `done` is seen
  std::lock_guard<std::mutex> lock(sender->mutex_);
  item->result = result;
  item->done = true;
  sender->sentChanged_.notify_all();
}

void ThreadQueue::AttachWaker(QObject* waker) {
  std::lock_guard<std::mutex> lock(mutex_);
  waker_ = waker;
  wakePending_ = false;
  if (waker_ && (!posted_.empty() || !sent_.empty() || quit_)) WakeLocked();
}

void ThreadQueue::WakeHandled() {
  std::lock_guard<std::mutex> lock(mutex_);
  wakePending_ = false;
}

ThreadQueue::~ThreadQueue() {
  if (arrivalFd_ >= 0) close(arrivalFd_);
  if (tickFd_ >= 0) close(tickFd_);
}

bool ThreadQueue::WaitForArrival(ArrivalWatch* watch) {
  switch (Watch(watch)) {
    case Arrival::Message:
    case Arrival::Work:
      return true;
    case Arrival::Nothing:
      return false;
    case Arrival::Unwatched:
      break;
  }
  return SpinForArrival();
}

bool ThreadQueue::Tick(bool on) {
  if (on == ticking_) return true;
  if (tickFd_ < 0) return false;
  const timespec period{0, kArrivalWatchTickMs * 1000000L};
  const itimerspec setting{on ? period : timespec{}, on ? period : timespec{}};
  if (timerfd_settime(tickFd_, 0, &setting, nullptr) != 0) return false;
  ticking_ = on;
  return true;
}

ThreadQueue::Arrival ThreadQueue::Watch(ArrivalWatch* watch) {
  if (!watch) return Arrival::Unwatched;
  thread_local std::vector<pollfd> fds;
  fds.assign(2, pollfd{-1, POLLIN, 0});  // the queue's eventfd and the tick, then the sockets
  watch->Begin(&fds);
  if (fds.size() == 2) {
    Tick(false);  // left running by the last watch, which a message ended
    return Arrival::Unwatched;
  }
  // The watch ends at a tick when nothing came since the one before. The tick runs on from one
  // watch to the next: a sleep with a time limit of its own would cost every wait a timer set
  // and cancelled.
  if (!Tick(true)) {
    watch->End(true);
    return Arrival::Unwatched;
  }
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const bool waiting = !posted_.empty() || !sent_.empty() || quit_;
      if (waiting || ended_ || !waker_ || arrivalFd_ < 0) {
        watch->End(!waiting);
        return waiting ? Arrival::Message : Arrival::Nothing;
      }
      ownerWatching_ = true;
      arrived_.store(false, std::memory_order_relaxed);
    }
    fds[0].fd = arrivalFd_;
    fds[1].fd = tickFd_;
    // In a burst of calls the next one often comes within microseconds.
    int ready = activeSinceTick_ ? tamsel::remote::PollBriefly(fds.data(), fds.size()) : 0;
    while (ready == 0 && (ready = poll(fds.data(), fds.size(), -1)) < 0 && errno == EINTR) {
      ready = 0;
    }
    uint64_t ignored;
    if (ready > 0 && fds[0].revents) {
      while (read(arrivalFd_, &ignored, sizeof ignored) < 0 && errno == EINTR) {
      }
    }
    const bool ticked = ready > 0 && fds[1].revents;
    if (ticked) {
      while (read(tickFd_, &ignored, sizeof ignored) < 0 && errno == EINTR) {
      }
    }
    bool frames = false;
    for (size_t i = 2; ready > 0 && i < fds.size(); ++i) frames = frames || fds[i].revents;
    const bool work = frames && watch->Read(fds.data() + 2, fds.size() - 2);
    bool arrived;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ownerWatching_ = false;
      arrived =
          arrived_.load(std::memory_order_relaxed) || !posted_.empty() || !sent_.empty() || quit_;
    }
    if (frames) activeSinceTick_ = true;
    if (arrived || work) {
      activeSinceTick_ = true;
      watch->End(false);
      if (!arrived) return Arrival::Work;
      t_watchBrought = std::chrono::steady_clock::now();
      return Arrival::Message;
    }
    // Frames that brought the thread nothing (replies for others, reference counts) keep the
    // watch going.
    if (ready < 0 || (ticked && !std::exchange(activeSinceTick_, false))) {
      Tick(false);
      watch->End(true);
      return Arrival::Nothing;
    }
  }
}

bool ThreadQueue::SpinForArrival() {
  static const bool manyCpus = std::thread::hardware_concurrency() > 1;
  if (!manyCpus) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_ || !waker_) return false;
    ownerSpinning_ = true;
    arrived_.store(false, std::memory_order_relaxed);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kArrivalSpinUs);
  for (int spin = 1; !arrived_.load(std::memory_order_acquire); ++spin) {
    if (spin % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ownerSpinning_ = false;
  return arrived_.load(std::memory_order_relaxed);
}

void ThreadQueue::WakeLocked() {
  if (ownerSpinning_) {
    arrived_.store(true, std::memory_order_release);
    return;
  }
  if (ownerWatching_) {
    arrived_.store(true, std::memory_order_relaxed);
    if (GetCurrentThreadId() != threadId_) {
      const uint64_t one = 1;
      while (write(arrivalFd_, &one, sizeof one) < 0 && errno == EINTR) {
      }
    }
    return;
  }
  if (!waker_ || wakePending_) return;
  wakePending_ = true;
  auto* wake = new QEvent(static_cast<QEvent::Type>(QueueWakeEventType()));
  HandOffEvent(wake);
  QCoreApplication::postEvent(waker_, wake);
}

void ThreadQueue::End() {
  std::deque<SentMessage*> unanswered;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    waker_ = nullptr;
    posted_.clear();
    unanswered.swap(sent_);
  }
  for (SentMessage* item : unanswered) Complete(item, 0);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> queue = ThreadQueueOf(threadId);
  if (!queue || !queue->Post(MakeMessage(nullptr, message, wParam, lParam))) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  std::shared_ptr<ThreadQueue> queue = QueueOfWindow(hwnd);
  if (!queue || !queue->Post(MakeMessage(hwnd, message, wParam, lParam))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) { CurrentThreadQueue()->PostQuit(exitCode); }

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg || !IsValidFilterWindow(hwnd)) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  ThreadLoop& loop = CurrentThreadLoop();
  for (;;) {
    ServeQtEventsBetweenCalls();
    if (PeekOnce(msg, hwnd, filterMin, filterMax, true))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    if (loop.Queue().WaitForArrival(t_arrivalWatch)) {
      loop.StopWaiting();  // as the skipped wake would: outer waits look at the queue too
      // Qt's events were served a moment ago: what arrived is taken at once.
      if (PeekOnce(msg, hwnd, filterMin, filterMax, true))
        return msg->message == WM_QUIT ? FALSE : TRUE;
      continue;
    }
    loop.Wait();
  }
}

void SetArrivalWatch(ArrivalWatch* watch) {
  t_arrivalWatch = watch;
  if (watch) CurrentThreadQueue()->PrepareWatch();
}

void ThreadQueue::PrepareWatch() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (arrivalFd_ < 0) arrivalFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (tickFd_ < 0) tickFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg || !IsValidFilterWindow(hwnd)) return FALSE;
  CurrentThreadLoop();
  ServeQtEventsBetweenCalls();
  return PeekOnce(msg, hwnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}
