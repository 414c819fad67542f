#include "platform/storage/hglobal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// One block. Its bytes live in `data` with room for `capacity` bytes, so that a block that grows
// step by step (a memory stream being written) is not copied at every step.
struct Block {
  void* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  bool fixed = false;
  unsigned locks = 0;
};

// Every live block by handle: a movable block's handle is the address of its Block record, a
// fixed block's the address of its bytes.
struct BlockTable {
  std::mutex mutex;
  std::unordered_map<void*, std::unique_ptr<Block>> blocks;

  Block* Find(HGLOBAL handle) {
    auto it = blocks.find(handle);
    return it == blocks.end() ? nullptr : it->second.get();
  }
};

BlockTable& Table() {
  static auto* table = new BlockTable;  // never destroyed: blocks may be freed during exit
  return *table;
}

// Gives the block room for `bytes`. The bytes move only when mayMove; false when they would have
// to move but may not, or when memory is short (the block is then unchanged).
bool Resize(Block& block, size_t bytes, bool mayMove) {
  if (bytes <= block.capacity) {
    // Give back most of a block that shrank a lot, when its bytes may move.
    if (mayMove && block.capacity > 4096 && bytes < block.capacity / 4) {
      size_t room = std::max<size_t>(bytes, 1);
      if (void* p = std::realloc(block.data, room)) {
        block.data = p;
        block.capacity = room;
      }
    }
    block.size = bytes;
    return true;
  }
  if (!mayMove) return false;
  size_t room = std::max(bytes, block.capacity + block.capacity / 2);
  void* p = std::realloc(block.data, room);
  if (!p) {
    room = bytes;
    p = std::realloc(block.data, room);
    if (!p) return false;
  }
  block.data = p;
  block.capacity = room;
  block.size = bytes;
  return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  size_t room = std::max<size_t>(bytes, 1);
  block->data = (flags & GMEM_ZEROINIT) ? std::calloc(room, 1) : std::malloc(room);
  if (!block->data) return nullptr;
  block->size = bytes;
  block->capacity = room;
  block->fixed = !(flags & GMEM_MOVEABLE);
  HGLOBAL handle = block->fixed ? block->data : static_cast<HGLOBAL>(block.get());
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.blocks.emplace(handle, std::move(block));
  return handle;
}

LPVOID GlobalLock(HGLOBAL handle) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(handle);
  if (!block) return nullptr;
  ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(handle);
  if (!block || block->locks == 0) return FALSE;
  --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(handle);
  return block ? block->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  BlockTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.blocks.find(handle);
  if (it == table.blocks.end()) return nullptr;
  Block& block = *it->second;
  bool mayMove = block.fixed ? (flags & GMEM_MOVEABLE) != 0
                             : (block.locks == 0 || (flags & GMEM_MOVEABLE) != 0);
  size_t oldSize = block.size;
  void* oldData = block.data;
  if (!Resize(block, bytes, mayMove)) return nullptr;
  if ((flags & GMEM_ZEROINIT) && bytes > oldSize)
    std::memset(static_cast<char*>(block.data) + oldSize, 0, bytes - oldSize);
  if (!block.fixed || block.data == oldData) return handle;
  // A fixed block that moved has a new handle: its new address.
  std::unique_ptr<Block> moved = std::move(it->second);
  table.blocks.erase(it);
  HGLOBAL newHandle = moved->data;
  table.blocks.emplace(newHandle, std::move(moved));
  return newHandle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  BlockTable& table = Table();
  std::unique_ptr<Block> block;
  {
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle);
    if (it == table.blocks.end()) return handle;
    block = std::move(it->second);
    table.blocks.erase(it);
  }
  std::free(block->data);
  return nullptr;
}
