// PageArena: the memory of the elements of one page. Elements are placed one after another in
// large blocks; an element's memory is not given back on its own but with the whole arena, which
// lives as long as the page's owner, and so as long as any element of the page.
//
// Full-size blocks of arenas that are gone are kept (up to kKeptBlocks) for the next pages, so a
// program that rewrites page after page does not map fresh memory for each.
#pragma once

#include <cstddef>
#include <vector>

class PageArena {
 public:
  PageArena() = default;
  ~PageArena();
  PageArena(const PageArena&) = delete;
  PageArena& operator=(const PageArena&) = delete;

  // size bytes aligned for any element; throws std::bad_alloc.
  void* Allocate(size_t size);

  static constexpr size_t kFirstBlock = 16 << 10;
  static constexpr size_t kFullBlock = 1 << 20;
  static constexpr size_t kKeptBlocks = 8;

 private:
  struct Block {
    std::byte* memory;
    size_t size;
  };
  static constexpr size_t kAlignment = alignof(std::max_align_t);

  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;
  size_t blockSize_ = kFirstBlock;
};
