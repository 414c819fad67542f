/*
 * Maps each folder's counter file into shared memory once and hands out that same mapping for both
 * counting and reading.
 */
#include "platform/registry/change_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>

namespace {

constexpr size_t kCounterBytes = sizeof(uint64_t);

// The counter of one folder, mapped for the life of the process.
std::atomic<uint64_t>* MapCounter(const std::string& folder) {
  static std::map<std::string, std::atomic<uint64_t>*> mapped;
  // Only successes are remembered, so a folder whose file could not be opened or mapped is tried
  // again on the next call.
  auto found = mapped.find(folder);
  if (found != mapped.end()) return found->second;
  const std::string path = folder + "/changes";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  // A new file is extended with zero bytes and so counts from 0; one that already has 8 bytes
  // keeps its count.
  bool sized = fstat(fd, &st) == 0 && (st.st_size >= static_cast<off_t>(kCounterBytes) ||
                                       ftruncate(fd, kCounterBytes) == 0);
  void* view =
      sized ? mmap(nullptr, kCounterBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  // The mapping outlives the descriptor.
  close(fd);
  if (view == MAP_FAILED) return nullptr;
  auto* counter = static_cast<std::atomic<uint64_t>*>(view);
  mapped.emplace(folder, counter);
  return counter;
}

}  // namespace

void CountHiveChange(const std::string& folder) {
  // Without a counter the change goes uncounted and the caller is not told.
  if (std::atomic<uint64_t>* counter = MapCounter(folder)) counter->fetch_add(1);
}

const std::atomic<uint64_t>* HiveChangeCounter(const std::string& folder) {
  return MapCounter(folder);
}
