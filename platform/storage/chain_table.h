// A table of sector links, one 32-bit entry per sector: entry i names the sector that follows
// sector i in its chain, or one of the special values. The FAT and the mini FAT are such tables.
// The table remembers which blocks of 128 entries (one stored sector each) changed.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/storage/compound_format.h"

namespace tamsel::storage {

class ChainTable {
 public:
  uint32_t Size() const { return static_cast<uint32_t>(entries_.size()); }
  uint32_t Get(uint32_t id) const { return entries_[id]; }
  void Set(uint32_t id, uint32_t value);

  // Appends one block of free entries, marked changed.
  void AddBlock();
  // Removes the last block (its entries must be free or no longer needed).
  void DropLastBlock();
  // Loads block `index` from a stored sector (kSectorSize bytes), not marked changed.
  void LoadBlock(uint32_t index, const uint8_t* bytes);
  void StoreBlock(uint32_t index, uint8_t* bytes) const;
  // Frees entries from `count` on without marking them changed (they lie past the end of data).
  void ForgetFrom(uint32_t count);

  // The chain from start: every id below limit and no longer than limit. STG_E_DOCFILECORRUPT
  // for a link out of range, a special value inside the chain, or a loop.
  HRESULT Walk(uint32_t start, uint32_t limit, std::vector<uint32_t>* chain) const;
  // Frees the chain from start, stopping at its end, at the first link that is out of range and
  // at an entry that marks a FAT or DIFAT sector (a damaged chain may run into one).
  void FreeChain(uint32_t start, uint32_t limit);

  // Keeps FindFree from handing out `id` (which may lie past the table), whatever its entry says.
  void Reserve(uint32_t id) { reserved_.insert(id); }
  bool IsReserved(uint32_t id) const { return reserved_.count(id) != 0; }
  // The lowest free id that is not reserved, or Size() when there is none.
  uint32_t FindFree();
  // One past the highest entry that is not free or is reserved.
  uint32_t UsedCount() const;

  const std::set<uint32_t>& ChangedBlocks() const { return changed_; }
  void ForgetChanges() { changed_.clear(); }

 private:
  std::vector<uint32_t> entries_;
  std::set<uint32_t> changed_;
  std::set<uint32_t> reserved_;
  uint32_t freeHint_ = 0;  // no entry below it that FindFree may hand out
};

}  // namespace tamsel::storage
