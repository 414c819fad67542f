#include "platform/com/remote/apartment_calls.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/base/threads.h"
#include "platform/com/apartment.h"
#include "platform/com/message_queue.h"
#include "platform/com/messages.h"
#include "platform/com/remote/brief_poll.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/keep_alive.h"

namespace tamsel::remote {

// How the owner of a thread's waits is woken: through `changed`, or, while it sleeps watching a
// socket too (`polling`), through the eventfd `fd`.
struct Waiter {
  const DWORD owner = GetCurrentThreadId();
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> polling{false};                       // set by the owner; looked at under mutex
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // -1: the owner waits on `changed`
  ~Waiter() {
    if (fd >= 0) close(fd);
  }
  // Under mutex: something the owner waits for happened.
  void Notify() {
    changed.notify_all();
    // The owner itself (reading its socket) looks again before it sleeps.
    if (!polling || GetCurrentThreadId() == owner) return;
    const uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT WM_APARTMENT_CALLS = WM_APP + 0x3A1;
constexpr auto kMessageCheck = std::chrono::milliseconds(50);
// A reply between apartments of this process often comes within microseconds: a waiter looks
// this often before it sleeps.
constexpr int kSpinsBeforeSleep = 4000;
// How long an apartment woken for a call serves the calls that follow at once before its message
// loop turns again (ServeFollowingCalls).
constexpr auto kServingSlice = std::chrono::milliseconds(2);
// A connection that brought no frame for this long is not watched by an idle message loop (its
// reader thread reads what comes next, and wakes the apartment).
constexpr auto kLoopWatchQuiet = std::chrono::milliseconds(50);
// A waiter that could not read its connection (another thread was reading it) leaves the socket
// alone for a moment, doubling up to the longest.
constexpr auto kFirstWatchPause = std::chrono::microseconds(50);
constexpr auto kLongestWatchPause = std::chrono::milliseconds(2);

// The sockets a single-threaded apartment's message loop watches while it waits for messages:
// those of the connections whose calls it served or that it made calls over last, while frames
// come over them. Used on the apartment's thread only.
class LoopSockets final : public ArrivalWatch {
 public:
  explicit LoopSockets(DWORD threadId) : threadId_(threadId) {}

  void Add(const std::shared_ptr<FrameSource>& source) {
    for (const Source& known : sources_)
      if (known.source.lock() == source) return;
    sources_.push_back({source, source->FramesReceived(), Clock::now()});
  }

  void Begin(std::vector<pollfd>* fds) override {
    const Clock::time_point now = Clock::now();
    std::erase_if(sources_, [&](Source& s) {
      std::shared_ptr<FrameSource> source = s.source.lock();
      if (!source || source->watchingApartment.load(std::memory_order_relaxed) != threadId_)
        return true;  // gone, or watched by another apartment now
      const uint32_t frames = source->FramesReceived();
      if (frames != s.frames) {
        s.frames = frames;
        s.activeAt = now;
      } else if (now - s.activeAt > kLoopWatchQuiet) {
        return false;
      }
      if (!source->BeginWatch()) return true;  // closed
      fds->push_back(pollfd{source->Socket(), POLLIN, 0});
      watching_.push_back(std::move(source));
      return false;
    });
  }
  bool Read(pollfd* fds, size_t count) override {
    for (size_t i = 0; i < count && i < watching_.size(); ++i)
      if (fds[i].fd >= 0 && fds[i].revents && !watching_[i]->ReadArrived()) fds[i].fd = -1;
    return std::exchange(work_, false);
  }
  // A call read here was queued for this apartment while it serves calls (Sta::serving).
  void NoteWork() { work_ = true; }
  void End(bool idle) override {
    for (const auto& source : watching_) source->EndWatch(idle);
    watching_.clear();
  }

 private:
  struct Source {
    std::weak_ptr<FrameSource> source;
    uint32_t frames;             // FramesReceived when it changed last
    Clock::time_point activeAt;  // when that was seen
  };
  const DWORD threadId_;
  std::vector<Source> sources_;
  std::vector<std::shared_ptr<FrameSource>> watching_;  // during a watch, as the descriptors
  bool work_ = false;
};

struct Sta {
  explicit Sta(DWORD id) : threadId(id), sockets(id) {}
  const DWORD threadId;
  const std::shared_ptr<ThreadQueue> queue = CurrentThreadQueue();  // made on the thread
  std::shared_ptr<Waiter> waiter = std::make_shared<Waiter>();
  // Guarded by waiter->mutex.
  std::deque<ApartmentTask> inbox;
  bool ended = false;
  bool wakePosted = false;
  // The thread waits for a reply inside WaitForCall (not in code it runs from there): it runs the
  // inbox itself, so new tasks need no wake message.
  bool inCallWait = false;
  HWND window = nullptr;
  // The owner thread's own.
  IMessageFilter* filter = nullptr;
  std::vector<uint64_t> waiting;  // causalities of the calls this thread waits for
  LoopSockets sockets;
  // The thread serves the calls that follow one another (ServeFollowingCalls).
  bool serving = false;
};

struct StaTable {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<Sta>> byThread;
};
StaTable& Stas() {
  static StaTable* table = new StaTable;  // lives as long as the process's threads
  return *table;
}

thread_local std::shared_ptr<Sta> t_sta;
thread_local std::shared_ptr<Waiter> t_waiter;
thread_local uint64_t t_causality = 0;
thread_local bool t_servesOthers = false;

std::shared_ptr<Sta> FindSta(DWORD threadId) {
  StaTable& t = Stas();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byThread.find(threadId);
  return it == t.byThread.end() ? nullptr : it->second;
}

// The calling STA's state, made on first use.
Sta* CurrentSta() {
  if (CurrentApartmentKind() != ApartmentKind::SingleThreaded) return nullptr;
  if (t_sta && !t_sta->ended) return t_sta.get();
  auto sta = std::make_shared<Sta>(GetCurrentThreadId());
  {
    StaTable& t = Stas();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byThread[sta->threadId] = sta;
  }
  t_sta = sta;
  SetArrivalWatch(&sta->sockets);
  return sta.get();
}

// Runs the first task of the inbox; false when it is empty. `woken`: the apartment's wake message
// is being handled (a later task needs a new one).
bool RunOneInboxTask(Sta* sta, bool woken = false) {
  ApartmentTask task;
  {
    std::lock_guard<std::mutex> lock(sta->waiter->mutex);
    if (woken) sta->wakePosted = false;
    if (sta->inbox.empty()) return false;
    task = std::move(sta->inbox.front());
    sta->inbox.pop_front();
  }
  task.Run();
  return true;
}

// After the calls that woke the apartment, the calls that follow at once over its connections (a
// client calling in a loop) are served here too, so that the thread goes from one to the next
// without a turn of its message loop: until a message waits, nothing came for a tick of the
// watch, or kServingSlice is over (the loop, its Qt events and its timers wait no longer).
void ServeFollowingCalls(Sta* sta) {
  const Clock::time_point until = Clock::now() + kServingSlice;
  for (;;) {
    sta->serving = true;
    const ThreadQueue::Arrival arrival = sta->queue->Watch(&sta->sockets);
    sta->serving = false;
    // What the watch read for this apartment is run now, whatever else came.
    while (RunOneInboxTask(sta)) {
    }
    if (arrival != ThreadQueue::Arrival::Work || Clock::now() >= until) return;
  }
}

LRESULT ApartmentWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APARTMENT_CALLS) return DefWindowProc(hwnd, message, wParam, lParam);
  Sta* sta = t_sta.get();
  if (!sta) return 0;
  if (!RunOneInboxTask(sta, true)) return 0;
  while (RunOneInboxTask(sta)) {
  }
  ServeFollowingCalls(sta);
  return 0;
}

// The pool of the multithreaded apartment: a worker for every call that runs at once, and one
// thread for reference-count work, in order.
class MtaWorkers {
 public:
  void Post(ApartmentTask task, bool housekeeping) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (housekeeping) {
      chores_.push_back(std::move(task));
      if (!choreThread_) {
        choreThread_ = true;
        std::thread([this] { ChoreLoop(); }).detach();
      }
      choresChanged_.notify_one();
      return;
    }
    tasks_.push_back(std::move(task));
    if (tasks_.size() > idle_) {
      std::thread([this] { WorkLoop(); }).detach();
    } else {
      changed_.notify_one();
    }
  }

 private:
  void WorkLoop() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
      ApartmentTask task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++idle_;
        changed_.wait(lock, [this] { return !tasks_.empty(); });
        --idle_;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task.Run();
    }
  }
  void ChoreLoop() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
      ApartmentTask task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        choresChanged_.wait(lock, [this] { return !chores_.empty(); });
        task = std::move(chores_.front());
        chores_.pop_front();
      }
      task.Run();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable choresChanged_;
  std::deque<ApartmentTask> tasks_;
  std::deque<ApartmentTask> chores_;
  size_t idle_ = 0;
  bool choreThread_ = false;
};

MtaWorkers& Workers() {
  static MtaWorkers* workers = new MtaWorkers;  // its threads run until the process ends
  return *workers;
}

std::shared_ptr<Waiter> CurrentWaiter() {
  if (t_sta) return t_sta->waiter;
  if (!t_waiter) t_waiter = std::make_shared<Waiter>();
  return t_waiter;
}

bool IsOwnWakeMessage(const MSG& msg) {
  return msg.message == WM_APARTMENT_CALLS && t_sta && msg.hwnd == t_sta->window;
}

// Gives the call up: `cancel` stops a later reply from being delivered, and a reply that came
// just before that still counts.
HRESULT GiveUp(PendingCall* call, const std::function<void()>& cancel, HRESULT why) {
  cancel();
  std::lock_guard<std::mutex> lock(call->waiter->mutex);
  return call->done.load(std::memory_order_relaxed) ? call->status : why;
}

// A message other than the apartment's own wake-up waits while the thread waits for a reply: the
// message filter says what happens (PENDINGMSG_WAITDEFPROCESS dispatches the waiting messages
// here). Its verdict; PENDINGMSG_WAITNOPROCESS when there is no such message.
DWORD AskMessageFilter(Sta* sta, DWORD calleeTask, DWORD elapsed) {
  MSG msg;
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) || IsOwnWakeMessage(msg))
    return PENDINGMSG_WAITNOPROCESS;
  const DWORD pendingType = sta->waiting.size() > 1 ? PENDINGTYPE_NESTED : PENDINGTYPE_TOPLEVEL;
  const DWORD verdict = sta->filter->MessagePending(calleeTask, elapsed, pendingType);
  if (verdict == PENDINGMSG_WAITDEFPROCESS) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      DispatchMessage(&msg);
    }
  }
  return verdict;
}

}  // namespace

ApartmentId CurrentApartment() {
  return CurrentApartmentKind() == ApartmentKind::SingleThreaded ? GetCurrentThreadId() : kMta;
}

bool CurrentThreadInApartment() { return CurrentApartmentKind() != ApartmentKind::None; }

void PostToApartment(ApartmentId apartment, ApartmentTask task, bool housekeeping) {
  if (apartment == kMta) {
    Workers().Post(std::move(task), housekeeping);
    return;
  }
  // A call that the apartment's own thread read needs no look-up.
  std::shared_ptr<Sta> found;
  Sta* sta = t_sta && t_sta->threadId == apartment ? t_sta.get() : nullptr;
  if (!sta) {
    found = FindSta(apartment);
    sta = found.get();
  }
  if (!sta) {
    task.Abandon();
    return;
  }
  HWND wake = nullptr;
  {
    std::lock_guard<std::mutex> lock(sta->waiter->mutex);
    if (sta->ended) {
      task.Abandon();
      return;
    }
    sta->inbox.push_back(std::move(task));
    // A call the serving thread read itself is run by it next (ServeFollowingCalls).
    const bool servedNext = sta == t_sta.get() && sta->serving;
    if (servedNext) sta->sockets.NoteWork();
    if (!sta->wakePosted && sta->window && !sta->inCallWait && !servedNext) {
      sta->wakePosted = true;
      wake = sta->window;
    }
    // The apartment's own thread (reading a call for itself) is awake.
    if (sta != t_sta.get()) sta->waiter->Notify();
  }
  if (wake) sta->queue->Post(MSG{wake, WM_APARTMENT_CALLS, 0, 0, GetTickCount(), POINT{0, 0}});
}

void PrepareCurrentApartment() {
  Sta* sta = CurrentSta();
  if (!sta || sta->window) return;
  HWND window = CreateMessageWindow(ApartmentWindowProc, "TamselApartment");
  std::lock_guard<std::mutex> lock(sta->waiter->mutex);
  sta->window = window;
  if (!sta->inbox.empty() && window) {
    sta->wakePosted = true;
    PostMessage(window, WM_APARTMENT_CALLS, 0, 0);
  }
}

void EndCurrentApartment() {
  std::shared_ptr<Sta> sta = t_sta;
  if (!sta) return;
  std::deque<ApartmentTask> left;
  {
    std::lock_guard<std::mutex> lock(sta->waiter->mutex);
    sta->ended = true;
    left.swap(sta->inbox);
  }
  {
    StaTable& t = Stas();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.byThread.find(sta->threadId);
    if (it != t.byThread.end() && it->second == sta) t.byThread.erase(it);
  }
  for (ApartmentTask& task : left) task.Abandon();
  Exports().DisconnectApartment(sta->threadId);
  if (sta->window) DestroyWindow(sta->window);
  if (sta->filter) sta->filter->Release();
  SetArrivalWatch(nullptr);
  t_sta.reset();
}

PendingCall::PendingCall() : waiter(CurrentWaiter()) {}

void WatchFromThisApartment(FrameSource& source) {
  Sta* sta = t_sta.get();
  if (!sta || sta->ended ||
      source.watchingApartment.load(std::memory_order_relaxed) == sta->threadId)
    return;
  source.watchingApartment.store(sta->threadId, std::memory_order_relaxed);
  sta->sockets.Add(source.Share());
}

void ServeOtherProcessesFromThisThread() { t_servesOthers = true; }

DWORD OutgoingCallBoundMs() {
  if (const DWORD own = CoGetThreadCallTimeout()) return own;
  return t_servesOthers ? PeerSilenceMs() : 0;
}

void CompleteCall(PendingCall* call, HRESULT status, FrameBuffer&& reply) {
  if (call->waiter->owner == GetCurrentThreadId()) {
    // The waiting thread read its reply itself: nobody sleeps on the waiter.
    call->status = status;
    call->reply = std::move(reply);
    call->done.store(true, std::memory_order_release);
    return;
  }
  std::shared_ptr<Waiter> waiter = call->waiter;  // the call may be gone once done is set
  std::lock_guard<std::mutex> lock(waiter->mutex);
  call->status = status;
  call->reply = std::move(reply);
  call->done.store(true, std::memory_order_release);
  waiter->Notify();
}

namespace {

// Sleeps in poll on fds until one is readable or `until` (max(): no limit); the number ready.
int PollUntil(pollfd* fds, nfds_t count, Clock::time_point until) {
  for (;;) {
    int ready;
    if (until == Clock::time_point::max()) {
      ready = poll(fds, count, -1);
    } else {
      const auto left = std::max(until - Clock::now(), Clock::duration::zero());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec timeout{static_cast<time_t>(ns / 1000000000),
                             static_cast<long>(ns % 1000000000)};
      ready = ppoll(fds, count, &timeout, nullptr);
    }
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

// Under the waiter's lock: the STA's thread leaves WaitForCall's own loop (for code it runs, or
// for good), so tasks queued from now on need the wake message; the window to post it to when
// tasks wait already.
HWND LeaveCallWait(Sta* sta) {
  sta->inCallWait = false;
  if (sta->inbox.empty() || sta->wakePosted || !sta->window) return nullptr;
  sta->wakePosted = true;
  return sta->window;
}

// The thread waits without a connection to watch and outside any STA (a call between apartments
// of this process from a thread of the MTA).
HRESULT WaitPlain(PendingCall* call, const std::function<void()>& cancel, bool timed,
                  Clock::time_point deadline) {
  Waiter& w = *call->waiter;
  auto done = [call] { return call->done.load(std::memory_order_relaxed); };
  std::unique_lock<std::mutex> lock(w.mutex);
  if (!timed) {
    w.changed.wait(lock, done);
    return call->status;
  }
  if (w.changed.wait_until(lock, deadline, done)) return call->status;
  lock.unlock();
  return GiveUp(call, cancel, RPC_E_TIMEOUT);
}

}  // namespace

HRESULT WaitForCall(PendingCall* call, const std::function<void()>& cancel, FrameSource* source) {
  // Between apartments of this process the other thread often answers at once. A reply over a
  // connection is read by this thread itself as it comes (below).
  if (!source) {
    for (int spin = 0; spin < kSpinsBeforeSleep; ++spin) {
      if (call->done.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(call->waiter->mutex);
        return call->status;
      }
      CpuRelax();
    }
  }
  const DWORD timeoutMs = call->timeoutMs ? call->timeoutMs : CoGetThreadCallTimeout();
  const bool timed = timeoutMs != 0;
  Sta* sta = t_sta && !t_sta->ended && CurrentApartmentKind() == ApartmentKind::SingleThreaded
                 ? t_sta.get()
                 : nullptr;
  // The clock is read only where a time counts (a limit, the message filter, a pause).
  Clock::time_point begin;
  if (timed || (sta && sta->filter)) begin = Clock::now();
  const Clock::time_point deadline =
      timed ? begin + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
  if (!sta && !source) return WaitPlain(call, cancel, timed, deadline);
  Waiter& w = *call->waiter;
  auto done = [call] { return call->done.load(std::memory_order_acquire); };
  // Sends the request unless it is sent already; false when it could not be.
  auto sendFirst = [call, source] { return !call->request || source->SendRequest(*call); };
  if (sta) sta->waiting.push_back(call->causality);
  // The socket is left alone until then (another thread was reading it).
  Clock::time_point watchAgain;
  Clock::duration pause = kFirstWatchPause;
  HRESULT result = S_OK;
  std::unique_lock<std::mutex> lock(w.mutex);
  if (sta) sta->inCallWait = true;
  for (;;) {
    if (!lock) lock.lock();
    if (done()) {
      result = call->status;
      break;
    }
    if (sta && !sta->inbox.empty()) {
      // The task is code of the apartment's own: what is queued meanwhile needs the wake message
      // should the task wait in a message loop of its own.
      HWND wake = LeaveCallWait(sta);
      lock.unlock();
      if (wake) PostMessage(wake, WM_APARTMENT_CALLS, 0, 0);
      if (!sendFirst()) {
        result = GiveUp(call, cancel, RPC_E_DISCONNECTED);
        break;
      }
      RunOneInboxTask(sta);
      lock.lock();
      sta->inCallWait = true;
      continue;
    }
    const bool filtered = sta && sta->filter;
    const Clock::time_point now =
        timed || filtered || watchAgain != Clock::time_point() ? Clock::now() : Clock::time_point();
    if (filtered && begin == Clock::time_point()) begin = now;
    if (timed && now >= deadline) {
      lock.unlock();
      result = GiveUp(call, cancel, RPC_E_TIMEOUT);
      break;
    }
    Clock::time_point until = deadline;
    bool untilCheck = false;  // `until` is the time to look at the messages
    if (filtered && now + kMessageCheck < until) {
      until = now + kMessageCheck;
      untilCheck = true;
    }
    const bool watch = source && now >= watchAgain;
    if (source && !watch && watchAgain < until) {
      until = watchAgain;
      untilCheck = false;
    }
    bool quiet = false;  // the sleep ended with its time up
    if (watch && w.fd >= 0) {
      // Sleeps on the socket and on the waiter at once: whatever comes on the socket (the reply, a
      // call back into this apartment) is read here, without a thread between.
      w.polling.store(true);
      lock.unlock();
      if (!source->BeginWatch()) {
        w.polling.store(false);
        source = nullptr;  // closed: the reply (a failure) comes through the waiter
        if (call->request) {
          result = GiveUp(call, cancel, RPC_E_DISCONNECTED);
          break;
        }
        continue;
      }
      if (!sendFirst()) {
        source->EndWatch(false);
        w.polling.store(false);
        result = GiveUp(call, cancel, RPC_E_DISCONNECTED);
        break;
      }
      pollfd fds[2] = {{source->Socket(), POLLIN, 0}, {w.fd, POLLIN, 0}};
      int ready = PollBriefly(fds, 2);
      if (ready == 0) ready = PollUntil(fds, 2, until);
      w.polling.store(false);
      if (ready > 0 && fds[0].revents) {
        if (source->ReadArrived()) {
          pause = kFirstWatchPause;
        } else {
          watchAgain = Clock::now() + pause;
          pause = std::min<Clock::duration>(pause * 2, kLongestWatchPause);
        }
      }
      source->EndWatch(false);
      if (ready > 0 && fds[1].revents) {
        uint64_t ignored;
        while (read(w.fd, &ignored, sizeof ignored) < 0 && errno == EINTR) {
        }
      }
      quiet = ready == 0;
    } else {
      if (source && call->request) {
        lock.unlock();
        if (!sendFirst()) {
          result = GiveUp(call, cancel, RPC_E_DISCONNECTED);
          break;
        }
        continue;
      }
      if (until == Clock::time_point::max())
        w.changed.wait(lock);
      else
        quiet = w.changed.wait_until(lock, until) == std::cv_status::timeout;
    }
    if (!quiet || !untilCheck || !sta || !sta->filter) continue;
    if (lock) lock.unlock();
    if (done()) continue;
    {
      std::lock_guard<std::mutex> guard(w.mutex);
      sta->inCallWait = false;
    }
    const DWORD verdict = AskMessageFilter(
        sta, call->calleeTask,
        static_cast<DWORD>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count()));
    lock.lock();
    sta->inCallWait = true;
    if (verdict == PENDINGMSG_CANCELCALL) {
      lock.unlock();
      cancel();
      result = RPC_E_CALL_CANCELED;
      break;
    }
  }
  if (sta) {
    if (!lock) lock.lock();
    HWND wake = LeaveCallWait(sta);
    lock.unlock();
    if (wake) PostMessage(wake, WM_APARTMENT_CALLS, 0, 0);
    sta->waiting.pop_back();
  }
  return result;
}

uint64_t CurrentCausality() { return t_causality; }

CausalityScope::CausalityScope(uint64_t causality) : previous_(t_causality) {
  t_causality = causality;
}
CausalityScope::~CausalityScope() { t_causality = previous_; }

uint64_t NewCausality() {
  static std::atomic<uint32_t> counter{0};
  static const uint64_t process = static_cast<uint64_t>(getpid()) << 32;
  return process | (++counter);
}

DWORD FilterIncomingCall(uint64_t causality, DWORD callerTask, IUnknown* object, REFIID iid,
                         uint32_t method) {
  Sta* sta = t_sta.get();
  if (!sta || !sta->filter) return SERVERCALL_ISHANDLED;
  DWORD callType = CALLTYPE_TOPLEVEL;
  if (!sta->waiting.empty()) {
    callType = CALLTYPE_TOPLEVEL_CALLPENDING;
    for (uint64_t c : sta->waiting)
      if (c == causality) callType = CALLTYPE_NESTED;
  }
  INTERFACEINFO info{object, iid, static_cast<WORD>(method)};
  return sta->filter->HandleInComingCall(callType, callerTask, GetTickCount(), &info);
}

long RetryAfterRejection(DWORD calleeTask, DWORD elapsed, DWORD rejectType) {
  Sta* sta = t_sta.get();
  if (!sta || !sta->filter || CurrentApartmentKind() != ApartmentKind::SingleThreaded) return -1;
  const DWORD answer = sta->filter->RetryRejectedCall(calleeTask, elapsed, rejectType);
  if (answer >= 0x80000000u) return -1;
  return answer < 100 ? 0 : static_cast<long>(answer);
}

}  // namespace tamsel::remote

HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous) {
  using namespace tamsel::remote;
  if (previous) *previous = nullptr;
  Sta* sta = CurrentSta();
  if (!sta) return CO_E_NOT_SUPPORTED;
  if (filter) filter->AddRef();
  IMessageFilter* old = sta->filter;
  sta->filter = filter;
  if (previous)
    *previous = old;
  else if (old)
    old->Release();
  return S_OK;
}
