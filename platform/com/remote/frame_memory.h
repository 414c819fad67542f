// Where frame buffers take their memory. A buffer below kMappedFrameBytes comes from the heap; a
// larger one is a mapping of its own, outside the heap, so that what a peer made this process hold
// goes back to the system when its frames are freed, whatever the heap's allocator does with large
// blocks, and without changing how the heap serves the rest of the process. The last few mappings
// freed are kept for the next large frames, so that a run of large calls touches no fresh pages
// (a fresh page costs a fault); a kept mapping that no frame took for a second goes back to the
// system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace tamsel::remote {

constexpr size_t kMappedFrameBytes = 128u << 10;
// What is kept: mappings of at most kLargestKeptFrameBytes, kKeptFrameBytes in all.
constexpr size_t kLargestKeptFrameBytes = 4u << 20;
constexpr size_t kKeptFrameBytes = 8u << 20;

// Memory for a buffer of `bytes`; throws std::bad_alloc when there is none.
void* TakeFrameMemory(size_t bytes);
// Gives back what TakeFrameMemory(bytes) answered.
void GiveFrameMemory(void* memory, size_t bytes) noexcept;
// The bytes of the mappings kept for the next large frames.
size_t KeptFrameMemory();

template <class T>
struct FrameAllocator {
  using value_type = T;
  FrameAllocator() = default;
  template <class U>
  FrameAllocator(const FrameAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(TakeFrameMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { GiveFrameMemory(p, n * sizeof(T)); }
  // What resize() adds is left as it is, not cleared: a frame's bytes are written before they are
  // read, and clearing a large frame first would cost as much as writing it.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const FrameAllocator&, const FrameAllocator&) { return true; }
};

// The bytes of one frame, as it is written, sent, read and served.
using FrameBuffer = std::vector<uint8_t, FrameAllocator<uint8_t>>;

// Makes the buffer `size` bytes long, keeping its bytes. One that must move for it gets room to
// grow on (twice what it had, and all of its mapping), and its bytes are copied at once: a vector
// with an allocator of its own would copy them byte by byte.
void GrowFrame(FrameBuffer& buffer, size_t size);

}  // namespace tamsel::remote
