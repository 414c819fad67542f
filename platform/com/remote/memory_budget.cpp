#include "platform/com/remote/memory_budget.h"

#include <malloc.h>

#include <algorithm>
#include <mutex>

namespace tamsel::remote {

namespace {

// After the frames in memory rose above this and fell back to nothing, the allocator gives its
// free pages back: buffers this large, once freed, stay with the process otherwise.
constexpr size_t kTrimAfterBytes = 8u << 20;

// Buffers larger than this come from the system and go back to it when freed. glibc's allocator
// starts with this threshold but raises it (to 32 MiB at most) each time such a buffer is freed,
// and its trim threshold with it: later frame buffers then come from the reading threads' arenas,
// which keep the freed memory at their top (malloc_trim does not shrink a thread's arena). Both
// thresholds are held here, for the whole process, once a frame first needs this much.
constexpr size_t kSystemBufferBytes = 128u << 10;

void HoldAllocatorThresholds() {
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kSystemBufferBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kSystemBufferBytes));
  });
}

struct ProcessFrames {
  MemoryBudget budget{kFrameBytesInAll};
  std::atomic<bool> trimDue{false};
};
ProcessFrames& Frames() {
  static ProcessFrames* frames = new ProcessFrames;  // used by reader threads until exit
  return *frames;
}

}  // namespace

bool MemoryBudget::Take(size_t bytes) {
  size_t used = used_.load(std::memory_order_relaxed);
  do {
    if (bytes > limit_ - used) return false;
  } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
  return true;
}

void MemoryBudget::Give(size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

bool FrameCharge::Fit(std::vector<uint8_t>& frame, size_t size, size_t whole) {
  // Doubling keeps the copies few; the announced length bounds it, as the budget does. A buffer
  // that came with room (a kept one) is charged for all of it.
  size_t capacity = frame.capacity();
  if (size > capacity) capacity = std::max(size, std::min(whole, 2 * capacity));
  if (capacity > bytes_) {
    const size_t more = capacity - bytes_;
    ProcessFrames& process = Frames();
    if (!process.budget.Take(more)) return false;
    if (peer_ && !peer_->Take(more)) {
      process.budget.Give(more);
      return false;
    }
    bytes_ = capacity;
    if (process.budget.Used() > kTrimAfterBytes) process.trimDue.store(true);
  }
  if (capacity >= kSystemBufferBytes && capacity > frame.capacity()) HoldAllocatorThresholds();
  frame.reserve(capacity);
  frame.resize(size);
  return true;
}

void FrameCharge::Clear() {
  if (!bytes_) return;
  ProcessFrames& process = Frames();
  if (peer_) peer_->Give(bytes_);
  process.budget.Give(bytes_);
  bytes_ = 0;
  if (process.budget.Used() == 0 && process.trimDue.exchange(false)) malloc_trim(0);
}

bool OutArrayAllowance::Take(uint64_t bytes) {
  if (bytes > left_ || !connection_.Take(static_cast<size_t>(bytes))) return false;
  left_ -= bytes;
  taken_ += static_cast<size_t>(bytes);
  return true;
}

}  // namespace tamsel::remote
