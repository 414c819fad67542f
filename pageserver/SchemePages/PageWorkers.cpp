#include "pageserver/SchemePages/PageWorkers.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/COM/CallerThreadHolder.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "services/interfaces/ThreadManager.h"

namespace {

std::mutex workersMutex;
// Threads started and not yet collected. Plain handles: a process that ends with workers still
// running leaves them to the system.
std::vector<pthread_t>& Workers() {
  static auto* workers = new std::vector<pthread_t>;
  return *workers;
}

void* RunWork(void* argument) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return nullptr;
}

// The page server's thread holder: the manager counts the running workers through it. It keeps the
// library loaded while the manager holds it; the manager lets it go once it answers 0.
std::atomic<bool> holderEntered{false};

class PageWorkerHolder final : public ComObject<IThreadHolder> {
 public:
  HRESULT GetNumThreads(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(RunningPageWorkers());
    return S_OK;
  }
  // The workers end by themselves: a page that is not built in time is given up by its request.
  HRESULT StopThreads() override { return S_OK; }
  HRESULT TerminateThreads() override { return S_OK; }

 protected:
  ~PageWorkerHolder() override { holderEntered = false; }
};

// Enters a holder with the calling thread's thread manager when that is active and none is
// entered.
void EnterHolder() {
  if (holderEntered) return;
  IThreadHolderRegistry* registry = ActiveThreadHolderRegistry();
  if (!registry) return;
  auto* holder = new PageWorkerHolder;
  holder->AddRef();
  holderEntered = true;
  if (FAILED(registry->RegisterHolder(holder))) holderEntered = false;
  holder->Release();
  registry->Release();
}

}  // namespace

bool StartPageWorker(std::function<void()> work) {
  auto* owned = new std::function<void()>(std::move(work));
  std::unique_lock<std::mutex> lock(workersMutex);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &RunWork, owned) != 0) {
    delete owned;
    return false;
  }
  Workers().push_back(thread);
  lock.unlock();
  EnterHolder();
  return true;
}

size_t RunningPageWorkers() {
  std::lock_guard<std::mutex> lock(workersMutex);
  std::erase_if(Workers(),
                [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) == 0; });
  return Workers().size();
}

bool PageWorkersGone() { return RunningPageWorkers() == 0; }
