/*
 * Maps each sink pointer to the caller that serves it and counts the sink's connections; Caller
 * objects share it through Instance. Connect creates or reuses a caller, Post queues on it,
 * WakeAll sets the worker threads going, and Disconnect stops it with the last connection. Callers
 * without a thread are served by DeliverHere on the thread that made them. A stopped caller stays
 * in the map until a later call, such as GetNumThreads, removes it. lock_ guards both maps and
 * registry_.
 */
#include "Common/COM/CallerThreadHolder.h"

#include <utility>
#include <vector>

#include "Common/COM/KeepAliveNotification.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"

namespace {
std::atomic<DWORD> stopBound{kStoppingCallBoundMs};
// How often DeliverHere goes over the callers when deliveries post to callers it passed already;
// what still waits after that is left for the next delivery.
constexpr int kDeliveryRounds = 8;

using Entries = std::vector<std::pair<IUnknown*, Ptr<CallerThread>>>;

// The copied Ptr keeps each caller alive after lock_ is released, and entries may be removed from
// the map while the copy is walked.
Entries Snapshot(const ValMap<IUnknown*, Ptr<CallerThread>>& threads) {
  Entries entries;
  POSITION pos = threads.GetStartPosition();
  while (pos) {
    IUnknown* sink = nullptr;
    Ptr<CallerThread> thread;
    threads.GetNextAssoc(pos, sink, thread);
    entries.emplace_back(sink, std::move(thread));
  }
  return entries;
}
}  // namespace

CallerThreadHolder& CallerThreadHolder::Instance() {
  // Allocated and never deleted: caller threads are detached and can still run while the process's
  // static objects are destroyed.
  static CallerThreadHolder* holder = new CallerThreadHolder;
  return *holder;
}

CallerThreadHolder::CallerThreadHolder() {
  threads_.InitHashTable(17, false);
  connections_.InitHashTable(17, false);
}

DWORD CallerThreadHolder::StopBound() { return stopBound.load(); }
void CallerThreadHolder::SetStopBound(DWORD milliseconds) { stopBound = milliseconds; }

HRESULT CallerThreadHolder::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_OF(IThreadHolder)) {
    *out = static_cast<IThreadHolder*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CallerThreadHolder::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG CallerThreadHolder::Release() {
  LONG left = --refs_;
  if (left <= 0) {
    refs_ = 0;
    return 0;
  }
  return static_cast<ULONG>(left);
}

HRESULT CallerThreadHolder::GetNumThreads(LONG* count) {
  if (!count) return E_INVALIDARG;
  *count = 0;
  try {
    // The ping is not waited for: a thread that ends because of it may still be counted now and
    // drops out at a later call.
    PingAll();
    IThreadHolderRegistry* let = nullptr;
    {
      CriticalSectionLock lock(lock_);
      for (auto& [sink, thread] : Snapshot(threads_)) {
        if (!thread || thread->ExitCode() != STILL_ACTIVE) {
          threads_.RemoveKey(sink);
        } else if (thread->StoppedFor() > StopBound()) {
          // Still in a call of a client that answers the keep-alive: it ends when the call
          // returns, or with the process.
          REPORT_COM_FAILURE(
              "A connection-point client (sink 0x" REPORT_PTR
              ") is still in a call %lu ms after its thread was told to stop; the thread is no "
              "longer counted.",
              ReportPtr(sink), static_cast<unsigned long>(thread->StoppedFor()));
          threads_.RemoveKey(sink);
        }
      }
      for (auto& [sink, thread] : Snapshot(threads_))
        if (thread && !thread->OnOwnThread()) ++*count;
      // Taken out under the lock but released after it, since Release is foreign code. With
      // registry_ null, the next Connect registers again.
      if (*count == 0) let = std::exchange(registry_, nullptr);
    }
    if (let) let->Release();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught counting threads.");
  }
  return E_UNEXPECTED;
}

// The entries stay in the map, so GetNumThreads goes on counting these threads until they end or
// outstay the bound.
HRESULT CallerThreadHolder::StopThreads() {
  Entries entries;
  {
    CriticalSectionLock lock(lock_);
    entries = Snapshot(threads_);
  }
  for (auto& [sink, thread] : entries)
    if (thread) thread->Stop();
  return S_OK;
}

// No thread is killed: each is told to stop and is forgotten at once. connections_ is left alone,
// so a later Disconnect still finds its count, then no caller, and returns.
HRESULT CallerThreadHolder::TerminateThreads() {
  try {
    Entries entries;
    {
      CriticalSectionLock lock(lock_);
      entries = Snapshot(threads_);
      threads_.RemoveAll();
    }
    for (auto& [sink, thread] : entries)
      if (thread) thread->Stop();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Answers with one reference for the caller to release, or null. S_FALSE from IsActive is a
// success code too, so the test is for S_OK itself.
IThreadHolderRegistry* ActiveThreadHolderRegistry() {
  IThreadHolderRegistry* registry = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WorkerRoster, nullptr, CLSCTX_INPROC_SERVER,
                              IID_OF(IThreadHolderRegistry),
                              reinterpret_cast<void**>(&registry))) ||
      !registry)
    return nullptr;
  if (registry->IsActive() == S_OK) return registry;
  registry->Release();
  return nullptr;
}

void CallerThreadHolder::RegisterWithRoster() {
  if (IsRegistered()) return;
  IThreadHolderRegistry* registry = ActiveThreadHolderRegistry();
  if (!registry) return;
  // Called without lock_ held, hence the second look at registry_ below: another thread may have
  // registered meanwhile.
  if (FAILED(registry->RegisterHolder(this))) {
    registry->Release();
    return;
  }
  CriticalSectionLock lock(lock_);
  if (registry_)
    registry->Release();
  else
    registry_ = registry;
}

bool CallerThreadHolder::IsRegistered() {
  CriticalSectionLock lock(lock_);
  return registry_ != nullptr;
}

void CallerThreadHolder::ResetAll() {
  CriticalSectionLock lock(lock_);
  for (auto& [sink, thread] : Snapshot(threads_))
    if (thread) thread->ResetWake();
}

void CallerThreadHolder::WakeAll() {
  CriticalSectionLock lock(lock_);
  for (auto& [sink, thread] : Snapshot(threads_))
    if (thread) thread->Wake();
}

void CallerThreadHolder::PingAll() {
  ResetAll();
  Ptr<NotificationBase> ping(new KeepAliveNotification);
  {
    CriticalSectionLock lock(lock_);
    for (auto& [sink, thread] : Snapshot(threads_)) {
      if (!thread)
        threads_.RemoveKey(sink);
      else if (!thread->OnOwnThread())
        thread->Post(ping);
    }
  }
  WakeAll();
}

Ptr<CallerThread> CallerThreadHolder::Connect(IUnknown* sink, bool onThisThread) {
  Ptr<CallerThread> thread = Find(sink);
  if (!thread || !thread->Running()) {
    // Adopt takes over the count of 1 that a new caller starts with.
    thread =
        Ptr<CallerThread>::Adopt(onThisThread ? new CallerThread(sink, CallerThread::OnThisThread{})
                                              : new CallerThread(sink));
    CriticalSectionLock lock(lock_);
    threads_[sink] = thread;
  }
  if (!IsRegistered()) RegisterWithRoster();
  CriticalSectionLock lock(lock_);
  // The count belongs to the sink, not to the caller: two Advise calls for one sink, even on
  // different connection points, share one caller and count 2.
  thread->SetConnections(++connections_[sink]);
  return thread;
}

// With two connections the first call leaves 1 and the caller runs on; the second leaves 0, drops
// the key and stops it. A sink without a count is ignored.
void CallerThreadHolder::Disconnect(IUnknown* sink) {
  LONG left = 0;
  {
    CriticalSectionLock lock(lock_);
    if (!connections_.Lookup(sink, left)) return;
    if (--left <= 0)
      connections_.RemoveKey(sink);
    else
      connections_[sink] = left;
  }
  Ptr<CallerThread> thread = Find(sink);
  if (!thread) return;
  thread->SetConnections(left > 0 ? left : 0);
  if (left <= 0) thread->Stop();
}

bool CallerThreadHolder::Post(IUnknown* sink, const Ptr<NotificationBase>& notification) {
  Ptr<CallerThread> thread = Find(sink);
  if (!thread || !thread->Running()) {
    CriticalSectionLock lock(lock_);
    threads_.RemoveKey(sink);
    return false;
  }
  // Only queues for a worker thread: if it is waiting, it sleeps on until WakeAll sets its event.
  thread->Post(notification);
  return true;
}

Ptr<CallerThread> CallerThreadHolder::Find(IUnknown* sink) {
  CriticalSectionLock lock(lock_);
  Ptr<CallerThread> thread;
  threads_.Lookup(sink, thread);
  return thread;
}

bool CallerThreadHolder::WaitingHere() {
  Entries entries;
  {
    CriticalSectionLock lock(lock_);
    entries = Snapshot(threads_);
  }
  const DWORD here = GetCurrentThreadId();
  // Worker callers answer 0, which is no thread's id, so they do not match here.
  for (auto& [sink, thread] : entries)
    if (thread && thread->OwnThread() == here && thread->HasQueued()) return true;
  return false;
}

// If B's delivery posts to A, which this round has passed already, the next round takes it. The
// bound also ends a call made from inside a sink: that sink's DeliverQueued returns at once, so
// its queue would stay filled round after round.
void CallerThreadHolder::DeliverHere() {
  // A sink's reaction may post again, to itself or to another sink of this thread.
  for (int round = 0; round < kDeliveryRounds && WaitingHere(); ++round) {
    Entries entries;
    {
      CriticalSectionLock lock(lock_);
      entries = Snapshot(threads_);
    }
    for (auto& [sink, thread] : entries)
      if (thread) thread->DeliverQueued();
  }
}
