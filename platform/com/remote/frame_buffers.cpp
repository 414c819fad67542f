#include "platform/com/remote/frame_buffers.h"

#include <cstddef>
#include <utility>

namespace tamsel::remote {

namespace {

// A call's request and reply, and a call served meanwhile (a callback): a few at a time.
constexpr size_t kKeptBuffers = 4;
// Larger buffers are rare, and would hold memory for no gain.
constexpr size_t kLargestKeptBytes = 4096;

struct KeptBuffers {
  FrameBuffer buffers[kKeptBuffers];
  size_t count = 0;
};
thread_local KeptBuffers t_kept;

}  // namespace

FrameBuffer TakeFrameBuffer() {
  KeptBuffers& kept = t_kept;
  if (kept.count == 0) return {};
  return std::move(kept.buffers[--kept.count]);
}

void KeepFrameBuffer(FrameBuffer&& buffer) {
  if (buffer.capacity() == 0 || buffer.capacity() > kLargestKeptBytes) return;
  KeptBuffers& kept = t_kept;
  if (kept.count == kKeptBuffers) return;
  buffer.clear();
  kept.buffers[kept.count++] = std::move(buffer);
}

}  // namespace tamsel::remote
