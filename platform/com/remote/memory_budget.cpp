#include "platform/com/remote/memory_budget.h"

#include <malloc.h>

#include "platform/com/remote/frame_memory.h"

namespace tamsel::remote {

namespace {

// After the frames in the heap (those below kMappedFrameBytes) rose above this and fell back to
// nothing, the heap gives its free pages back: many small frames, once freed, would stay with the
// process otherwise.
constexpr size_t kTrimAfterBytes = 8u << 20;

struct ProcessFrames {
  MemoryBudget budget{kFrameBytesInAll};
  std::atomic<size_t> inHeap{0};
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

bool FrameCharge::Reserve(size_t bytes) {
  Clear();
  ProcessFrames& process = Frames();
  if (!process.budget.Take(bytes)) return false;
  if (peer_ && !peer_->Take(bytes)) {
    process.budget.Give(bytes);
    return false;
  }
  bytes_ = bytes;
  if (bytes < kMappedFrameBytes && process.inHeap.fetch_add(bytes) + bytes > kTrimAfterBytes)
    process.trimDue.store(true);
  return true;
}

void FrameCharge::Clear() {
  if (!bytes_) return;
  ProcessFrames& process = Frames();
  if (peer_) peer_->Give(bytes_);
  process.budget.Give(bytes_);
  const size_t bytes = std::exchange(bytes_, 0);
  if (bytes < kMappedFrameBytes && process.inHeap.fetch_sub(bytes) == bytes &&
      process.trimDue.exchange(false))
    malloc_trim(0);
}

bool OutArrayAllowance::Take(uint64_t bytes) {
  if (bytes > left_ || !connection_.Take(static_cast<size_t>(bytes))) return false;
  left_ -= bytes;
  taken_ += static_cast<size_t>(bytes);
  return true;
}

}  // namespace tamsel::remote
