// WorkerRoster: the thread manager, one per apartment. It keeps the registered thread holders
// (one reference each), sums their thread counts and tells them to stop or terminate their
// threads, dropping every holder that fails, throws or has no threads left.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/SingletonFactory.h"
#include "services/interfaces/ThreadManager.h"

class WorkerRoster final
    : public SingletonObject<WorkerRoster, IWorkerRoster, IThreadHolderRegistry> {
 public:
  // IWorkerRoster
  HRESULT GetTotalThreads(LONG* count) override;
  HRESULT StopThreads() override;
  HRESULT TerminateThreads() override;
  HRESULT Activate() override;

  // IThreadHolderRegistry
  HRESULT RegisterHolder(IThreadHolder* holder) override;
  HRESULT IsActive() override;

 private:
  ~WorkerRoster() override = default;  // releases every holder

  // The holders as they are now, each with a reference of its own: holders are called outside
  // the lock, so a holder may register again (or another thread of the apartment call in) while
  // it is being called.
  std::vector<Face<IThreadHolder>> Holders();
  void Remove(IThreadHolder* holder);
  // Calls method on every holder; a holder whose call fails or throws is removed, silently.
  void CallEach(HRESULT (IThreadHolder::*method)());

  std::mutex lock_;  // guards holders_ (the multithreaded apartment's roster is shared)
  std::vector<Face<IThreadHolder>> holders_;
  std::atomic<LONG> active_{0};
};
