#include "envelopes/html/PageArena.h"

#include <mutex>
#include <new>

namespace {

// Full-size blocks of arenas that are gone, given back when the module unloads.
struct KeptBlocks {
  ~KeptBlocks() {
    for (std::byte* block : blocks) ::operator delete(block);
  }
  std::mutex lock;
  std::vector<std::byte*> blocks;
};

KeptBlocks& Kept() {
  static KeptBlocks kept;
  return kept;
}

std::byte* NewBlock(size_t size) {
  if (size == PageArena::kFullBlock) {
    KeptBlocks& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (!kept.blocks.empty()) {
      std::byte* block = kept.blocks.back();
      kept.blocks.pop_back();
      return block;
    }
  }
  return static_cast<std::byte*>(::operator new(size));
}

void FreeBlock(std::byte* block, size_t size) {
  if (size == PageArena::kFullBlock) {
    KeptBlocks& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.blocks.size() < PageArena::kKeptBlocks) {
      kept.blocks.push_back(block);
      return;
    }
  }
  ::operator delete(block);
}

}  // namespace

PageArena::~PageArena() {
  for (const Block& block : blocks_) FreeBlock(block.memory, block.size);
}

void* PageArena::Allocate(size_t size) {
  size = (size + kAlignment - 1) & ~(kAlignment - 1);
  if (size > left_) {
    // Blocks grow with the page; an element larger than a quarter block gets a block of its own.
    const size_t blockSize = size > blockSize_ / 4 ? size : blockSize_;
    blocks_.reserve(blocks_.size() + 1);
    std::byte* memory = NewBlock(blockSize);
    blocks_.push_back({memory, blockSize});
    if (blockSize != blockSize_) return memory;
    next_ = memory;
    left_ = blockSize;
    if (blockSize_ < kFullBlock) blockSize_ *= 2;
  }
  void* place = next_;
  next_ += size;
  left_ -= size;
  return place;
}
