#include "pageserver/SchemePages/PageWorkers.h"

#include <pthread.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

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

}  // namespace

bool StartPageWorker(std::function<void()> work) {
  auto* owned = new std::function<void()>(std::move(work));
  std::lock_guard<std::mutex> lock(workersMutex);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &RunWork, owned) != 0) {
    delete owned;
    return false;
  }
  Workers().push_back(thread);
  return true;
}

bool PageWorkersGone() {
  std::lock_guard<std::mutex> lock(workersMutex);
  std::erase_if(Workers(),
                [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) == 0; });
  return Workers().empty();
}
