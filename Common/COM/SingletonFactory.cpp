/*
 * Finds or makes the calling thread's singleton and forgets it when it ends. AcquireForThisApt
 * tries the thread's entry, then calls CreateSingletonForThisApt with lock_ already held. The
 * table's pointers hold no reference, so an ending object must pass through OnSingletonDestroy
 * before it is freed; that waits for the same lock, which keeps the pointers usable during an
 * acquire.
 */
#include "Common/COM/SingletonFactory.h"

#include "platform/com/apartment.h"

namespace {

std::atomic<SingletonTable::ThreadIdSource> threadIdSource{nullptr};

DWORD CurrentThreadId() {
  SingletonTable::ThreadIdSource source = threadIdSource.load();
  return source ? source() : GetCurrentThreadId();
}

// A number no other thread of the process ever had, unlike the system's thread id.
uint64_t ThisThreadSerial() {
  static std::atomic<uint64_t> lastSerial{0};
  // The first serial is 1, so a default Entry, whose serial is 0, matches no thread.
  thread_local const uint64_t serial = ++lastSerial;
  return serial;
}

// Reports the begin and the end of a scope as the lifetime of `name`.
class LifetimeScope {
 public:
  LifetimeScope(bool report, const char* name) : report_(report), name_(name) {
    if (report_) REPORT_LIFETIME_BEGIN("Starting %s.", name_);
  }
  ~LifetimeScope() {
    if (report_) REPORT_LIFETIME_END("Ending %s.", name_);
  }

 private:
  const bool report_;
  const char* const name_;
};

}  // namespace

SingletonTable::ThreadIdSource SingletonTable::SetThreadIdSourceForTesting(ThreadIdSource source) {
  return threadIdSource.exchange(source);
}

bool SingletonTable::InMTA() const {
  LifetimeScope scope(reportLifetimes_, "SingletonFactory::InMTA");
  return CurrentApartmentKind() == ApartmentKind::MultiThreaded;
}

IUnknown* SingletonTable::AcquireForThisApt(Make make) {
  const bool inMTA = InMTA();
  const DWORD threadId = CurrentThreadId();
  CriticalSectionLock hold(lock_);
  Entry entry;
  // AddRef is tested last because it takes the reference that is returned: made earlier, it would
  // leak one whenever a later test failed.
  if (byThread_.Lookup(threadId, entry) && entry.threadSerial == ThisThreadSerial() &&
      entry.inMTA == inMTA && entry.singleton->AddRef() != 0)
    return entry.singleton;
  return CreateSingletonForThisApt(make, threadId, inMTA);
}

IUnknown* SingletonTable::CreateSingletonForThisApt(Make make, DWORD threadId, bool inMTA) {
  LifetimeScope scope(reportLifetimes_, "SingletonFactory::CreateSingletonForThisApt");
  IUnknown* singleton = nullptr;
  if (inMTA && mtaSingleton_ && mtaSingleton_->AddRef() != 0) {
    singleton = mtaSingleton_;
  } else {
    singleton = make();
    singleton->AddRef();
    if (inMTA) mtaSingleton_ = singleton;
  }
  try {
    byThread_[threadId] = Entry{singleton, ThisThreadSerial(), inMTA};
  } catch (...) {
    // If this is the last reference, OnSingletonDestroy enters lock_ again on this thread and
    // clears mtaSingleton_ if it names the object.
    singleton->Release();
    throw;
  }
  return singleton;
}

void SingletonTable::OnSingletonDestroy(IUnknown* singleton) {
  LifetimeScope scope(reportLifetimes_, "SingletonFactory::OnSingletonDestroy");
  CriticalSectionLock hold(lock_);
  // Compared first because a replacement may already be stored here, made while this object was
  // ending.
  if (mtaSingleton_ == singleton) mtaSingleton_ = nullptr;
  // GetNextAssoc has moved past the entry by the time it is removed.
  POSITION pos = byThread_.GetStartPosition();
  // Several threads of the multithreaded apartment can have entries for one object, so the walk
  // does not stop at the first match.
  while (pos) {
    DWORD threadId = 0;
    Entry entry;
    byThread_.GetNextAssoc(pos, threadId, entry);
    if (entry.singleton == singleton) byThread_.RemoveKey(threadId);
  }
}

int SingletonTable::EntryCount() {
  CriticalSectionLock hold(lock_);
  return byThread_.GetCount();
}
