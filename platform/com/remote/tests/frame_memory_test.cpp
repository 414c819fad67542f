// Frame buffers too large for the heap: mappings of their own, the last few kept for the next
// large frames and given back to the system once unused.
#include "platform/com/remote/frame_memory.h"

#include <gtest/gtest.h>

#include "platform/base/threads.h"

namespace {

using tamsel::remote::FrameBuffer;
using tamsel::remote::KeptFrameMemory;

TEST(FrameMemoryTest, AFreedLargeBufferServesTheNextAndGoesBackToTheSystemWhenUnused) {
  const uint8_t* first = nullptr;
  {
    const FrameBuffer buffer((1u << 20) + 100, 0xAB);
    first = buffer.data();
  }
  EXPECT_GE(KeptFrameMemory(), 1u << 20);
  {
    FrameBuffer next;
    next.resize((1u << 20) + 200);  // nearly the size: the same mapping, its pages in place
    EXPECT_EQ(first, next.data());
    EXPECT_EQ(0xAB, next[1000]);
  }
  const size_t kept = KeptFrameMemory();
  { const FrameBuffer huge(tamsel::remote::kLargestKeptFrameBytes + 1, 0xAB); }
  EXPECT_EQ(kept, KeptFrameMemory());  // too large to keep: it went back at once
  const DWORD start = GetTickCount();
  while (KeptFrameMemory() != 0 && GetTickCount() - start < 10000) Sleep(20);
  EXPECT_EQ(0u, KeptFrameMemory());
}

}  // namespace
