#include "platform/com/remote/frame_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace tamsel::remote {

namespace {

using Clock = std::chrono::steady_clock;

// A kept mapping that no frame took for this long goes back to the system.
constexpr auto kKeptUnused = std::chrono::seconds(1);

struct Kept {
  void* memory;
  size_t bytes;
  Clock::time_point since;
};

struct KeptMappings {
  KeptMappings() { mappings.reserve(kKeptFrameBytes / kMappedFrameBytes); }  // never grown
  std::mutex mutex;
  std::condition_variable kept;  // a mapping was kept while none was
  std::vector<Kept> mappings;    // the oldest first
  size_t bytes = 0;
  bool sweeping = false;  // the thread that gives back unused mappings runs
};
KeptMappings& Mappings() {
  static KeptMappings* mappings = new KeptMappings;  // used by the sweeping thread until exit
  return *mappings;
}

// A mapping's size: four steps to a doubling (page multiples from kMappedFrameBytes on), so that
// a kept mapping serves frames of nearly its size, and a buffer's size gives its mapping's.
size_t MappingBytes(size_t bytes) {
  const int octave = 63 - __builtin_clzll(static_cast<unsigned long long>(bytes - 1));
  const size_t step = size_t{1} << (octave - 2);
  return (bytes + step - 1) / step * step;
}

// Under the mutex: the oldest kept mapping goes back to the system.
void UnmapOldest(KeptMappings& m) {
  munmap(m.mappings.front().memory, m.mappings.front().bytes);
  m.bytes -= m.mappings.front().bytes;
  m.mappings.erase(m.mappings.begin());
}

// Under the mutex: the kept mappings unused since before `since` go back to the system.
void UnmapUnusedSince(KeptMappings& m, Clock::time_point since) {
  while (!m.mappings.empty() && m.mappings.front().since < since) UnmapOldest(m);
}

void Sweep() {
  KeptMappings& m = Mappings();
  std::unique_lock<std::mutex> lock(m.mutex);
  for (;;) {
    m.kept.wait(lock, [&m] { return !m.mappings.empty(); });
    m.kept.wait_for(lock, kKeptUnused);
    UnmapUnusedSince(m, Clock::now() - kKeptUnused);
  }
}

// Under the mutex: whether the thread that gives back unused mappings runs (started now).
bool Sweeping(KeptMappings& m) {
  if (!m.sweeping) {
    try {
      std::thread(Sweep).detach();
      m.sweeping = true;
    } catch (const std::system_error&) {
    }
  }
  return m.sweeping;
}

}  // namespace

void* TakeFrameMemory(size_t bytes) {
  if (bytes < kMappedFrameBytes) return ::operator new(bytes);
  const size_t size = MappingBytes(bytes);
  {
    KeptMappings& m = Mappings();
    std::lock_guard<std::mutex> lock(m.mutex);
    for (size_t i = m.mappings.size(); i-- > 0;) {
      if (m.mappings[i].bytes != size) continue;
      void* memory = m.mappings[i].memory;
      m.bytes -= size;
      m.mappings.erase(m.mappings.begin() + static_cast<ptrdiff_t>(i));
      return memory;
    }
  }
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return memory;
}

void GiveFrameMemory(void* memory, size_t bytes) noexcept {
  if (bytes < kMappedFrameBytes) {
    ::operator delete(memory);
    return;
  }
  const size_t size = MappingBytes(bytes);
  if (size <= kLargestKeptFrameBytes) {
    KeptMappings& m = Mappings();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (Sweeping(m)) {
      while (m.bytes + size > kKeptFrameBytes) UnmapOldest(m);
      if (m.mappings.empty()) m.kept.notify_one();
      m.mappings.push_back({memory, size, Clock::now()});
      m.bytes += size;
      return;
    }
  }
  munmap(memory, size);
}

void GrowFrame(FrameBuffer& buffer, size_t size) {
  if (size <= buffer.capacity()) {
    buffer.resize(size);
    return;
  }
  size_t room = std::max(size, 2 * buffer.capacity());
  if (room >= kMappedFrameBytes) room = MappingBytes(room);
  FrameBuffer grown;
  grown.reserve(room);
  grown.resize(size);
  if (!buffer.empty()) std::memcpy(grown.data(), buffer.data(), buffer.size());
  buffer.swap(grown);
}

size_t KeptFrameMemory() {
  KeptMappings& m = Mappings();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.bytes;
}

}  // namespace tamsel::remote
