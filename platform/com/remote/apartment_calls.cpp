#include "platform/com/remote/apartment_calls.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <unordered_map>

#include "platform/base/threads.h"
#include "platform/com/apartment.h"
#include "platform/com/messages.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/keep_alive.h"

namespace tamsel::remote {

struct Waiter {
  std::mutex mutex;
  std::condition_variable changed;
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT WM_APARTMENT_CALLS = WM_APP + 0x3A1;
constexpr int kMessageCheckMs = 50;
// A reply often comes within tens of microseconds: a waiter looks this often before it sleeps.
constexpr int kSpinsBeforeSleep = 4000;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

struct Sta {
  DWORD threadId = 0;
  std::shared_ptr<Waiter> waiter = std::make_shared<Waiter>();
  // Guarded by waiter->mutex.
  std::deque<ApartmentTask> inbox;
  bool ended = false;
  bool wakePosted = false;
  HWND window = nullptr;
  // The owner thread's own.
  IMessageFilter* filter = nullptr;
  std::vector<uint64_t> waiting;  // causalities of the calls this thread waits for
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
  auto sta = std::make_shared<Sta>();
  sta->threadId = GetCurrentThreadId();
  {
    StaTable& t = Stas();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byThread[sta->threadId] = sta;
  }
  t_sta = sta;
  return sta.get();
}

bool RunOneInboxTask(Sta* sta) {
  ApartmentTask task;
  {
    std::lock_guard<std::mutex> lock(sta->waiter->mutex);
    if (sta->inbox.empty()) return false;
    task = std::move(sta->inbox.front());
    sta->inbox.pop_front();
  }
  task.run();
  return true;
}

LRESULT ApartmentWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APARTMENT_CALLS) return DefWindowProc(hwnd, message, wParam, lParam);
  Sta* sta = t_sta.get();
  if (!sta) return 0;
  {
    std::lock_guard<std::mutex> lock(sta->waiter->mutex);
    sta->wakePosted = false;
  }
  while (RunOneInboxTask(sta)) {
  }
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
      task.run();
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
      task.run();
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
  std::shared_ptr<Sta> sta = FindSta(apartment);
  if (!sta) {
    if (task.abandon) task.abandon();
    return;
  }
  HWND wake = nullptr;
  {
    std::lock_guard<std::mutex> lock(sta->waiter->mutex);
    if (sta->ended) {
      if (task.abandon) task.abandon();
      return;
    }
    sta->inbox.push_back(std::move(task));
    if (!sta->wakePosted && sta->window) {
      sta->wakePosted = true;
      wake = sta->window;
    }
    sta->waiter->changed.notify_all();
  }
  if (wake) PostMessage(wake, WM_APARTMENT_CALLS, 0, 0);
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
  for (ApartmentTask& task : left)
    if (task.abandon) task.abandon();
  Exports().DisconnectApartment(sta->threadId);
  if (sta->window) DestroyWindow(sta->window);
  if (sta->filter) sta->filter->Release();
  t_sta.reset();
}

PendingCall::PendingCall() : waiter(CurrentWaiter()) {}

void ServeOtherProcessesFromThisThread() { t_servesOthers = true; }

DWORD OutgoingCallBoundMs() {
  if (const DWORD own = CoGetThreadCallTimeout()) return own;
  return t_servesOthers ? PeerSilenceMs() : 0;
}

void CompleteCall(PendingCall* call, HRESULT status, std::vector<uint8_t>&& reply) {
  std::shared_ptr<Waiter> waiter = call->waiter;  // the call may be gone once done is set
  std::lock_guard<std::mutex> lock(waiter->mutex);
  call->status = status;
  call->reply = std::move(reply);
  call->done.store(true, std::memory_order_release);
  waiter->changed.notify_all();
}

HRESULT WaitForCall(PendingCall* call, const std::function<void()>& cancel) {
  for (int spin = 0; spin < kSpinsBeforeSleep; ++spin) {
    if (call->done.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(call->waiter->mutex);
      return call->status;
    }
    CpuRelax();
  }
  const DWORD timeoutMs = call->timeoutMs ? call->timeoutMs : CoGetThreadCallTimeout();
  const bool timed = timeoutMs != 0;
  const Clock::time_point deadline =
      timed ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
  Sta* sta = t_sta && !t_sta->ended && CurrentApartmentKind() == ApartmentKind::SingleThreaded
                 ? t_sta.get()
                 : nullptr;
  Waiter& w = *call->waiter;
  auto done = [call] { return call->done.load(std::memory_order_relaxed); };
  if (!sta) {
    std::unique_lock<std::mutex> lock(w.mutex);
    if (!timed) {
      w.changed.wait(lock, done);
      return call->status;
    }
    if (w.changed.wait_until(lock, deadline, done)) return call->status;
    lock.unlock();
    return GiveUp(call, cancel, RPC_E_TIMEOUT);
  }
  sta->waiting.push_back(call->causality);
  const DWORD started = GetTickCount();
  HRESULT result = S_OK;
  for (;;) {
    bool checkMessages = false;
    {
      std::unique_lock<std::mutex> lock(w.mutex);
      while (!done() && sta->inbox.empty()) {
        if (!sta->filter && !timed) {
          w.changed.wait(lock);
          continue;
        }
        Clock::time_point until = deadline;
        if (sta->filter)
          until = std::min(until, Clock::now() + std::chrono::milliseconds(kMessageCheckMs));
        if (w.changed.wait_until(lock, until) == std::cv_status::timeout) {
          checkMessages = sta->filter != nullptr;
          break;
        }
      }
      if (done()) {
        result = call->status;
        break;
      }
    }
    if (timed && Clock::now() >= deadline) {
      result = GiveUp(call, cancel, RPC_E_TIMEOUT);
      break;
    }
    if (RunOneInboxTask(sta)) continue;
    if (!checkMessages || !sta->filter) continue;
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) || IsOwnWakeMessage(msg)) continue;
    const DWORD pendingType = sta->waiting.size() > 1 ? PENDINGTYPE_NESTED : PENDINGTYPE_TOPLEVEL;
    const DWORD verdict =
        sta->filter->MessagePending(call->calleeTask, GetTickCount() - started, pendingType);
    if (verdict == PENDINGMSG_CANCELCALL) {
      cancel();
      result = RPC_E_CALL_CANCELED;
      break;
    }
    if (verdict == PENDINGMSG_WAITDEFPROCESS) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          PostQuitMessage(static_cast<int>(msg.wParam));
          break;
        }
        DispatchMessage(&msg);
      }
    }
  }
  sta->waiting.pop_back();
  return result;
}

uint64_t CurrentCausality() { return t_causality; }

CausalityScope::CausalityScope(uint64_t causality) : previous_(t_causality) {
  t_causality = causality;
}
CausalityScope::~CausalityScope() { t_causality = previous_; }

uint64_t NewCausality() {
  static std::atomic<uint32_t> counter{0};
  return (static_cast<uint64_t>(getpid()) << 32) | (++counter);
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
