/*
 * Keeps a FAT-like link table in memory and tracks which 128-entry blocks need storing. Set marks
 * the block of an entry it changes, while LoadBlock and ForgetFrom write entries without marking
 * them. FindFree starts at freeHint_, so code that frees an entry must also lower the hint.
 */
#include "platform/storage/chain_table.h"

#include <algorithm>

namespace tamsel::storage {

void ChainTable::Set(uint32_t id, uint32_t value) {
  if (entries_[id] == value) return;
  entries_[id] = value;
  changed_.insert(id / kIdsPerSector);
  if (value == kFreeSector && id < freeHint_) freeHint_ = id;
}

void ChainTable::AddBlock() {
  changed_.insert(Size() / kIdsPerSector);
  entries_.resize(entries_.size() + kIdsPerSector, kFreeSector);
}

// Needs at least one block: with 384 entries, last is 2 and 256 entries stay. The dropped block
// leaves changed_ too, since StoreBlock would read past the table for it.
void ChainTable::DropLastBlock() {
  uint32_t last = Size() / kIdsPerSector - 1;
  entries_.resize(static_cast<size_t>(last) * kIdsPerSector);
  changed_.erase(last);
  if (freeHint_ > Size()) freeHint_ = Size();
}

void ChainTable::LoadBlock(uint32_t index, const uint8_t* bytes) {
  size_t first = static_cast<size_t>(index) * kIdsPerSector;
  if (entries_.size() < first + kIdsPerSector) entries_.resize(first + kIdsPerSector, kFreeSector);
  for (uint32_t i = 0; i < kIdsPerSector; ++i) entries_[first + i] = Load32(bytes + 4 * i);
  freeHint_ = 0;
}

void ChainTable::StoreBlock(uint32_t index, uint8_t* bytes) const {
  size_t first = static_cast<size_t>(index) * kIdsPerSector;
  for (uint32_t i = 0; i < kIdsPerSector; ++i) Store32(bytes + 4 * i, entries_[first + i]);
}

void ChainTable::ForgetFrom(uint32_t count) {
  for (size_t i = count; i < entries_.size(); ++i) entries_[i] = kFreeSector;
  if (count < freeHint_) freeHint_ = count;
}

HRESULT ChainTable::Walk(uint32_t start, uint32_t limit, std::vector<uint32_t>* chain) const {
  chain->clear();
  if (limit > Size()) limit = Size();
  chain->reserve(std::min<uint32_t>(limit, 64));
  for (uint32_t id = start; id != kEndOfChain; id = entries_[id]) {
    // A chain without repeats has at most limit ids below limit, so one that goes on after that
    // has looped.
    if (id >= limit || chain->size() >= limit) return STG_E_DOCFILECORRUPT;
    chain->push_back(id);
  }
  return S_OK;
}

void ChainTable::FreeChain(uint32_t start, uint32_t limit) {
  if (limit > Size()) limit = Size();
  // A freed entry ends any loop: its value is out of range.
  for (uint32_t id = start; id < limit;) {
    uint32_t next = entries_[id];
    if (next == kFatSector || next == kDifatSector) return;
    Set(id, kFreeSector);
    id = next;
  }
}

// Does not claim the id: until Set gives the entry a value, the next call returns the same one.
uint32_t ChainTable::FindFree() {
  while (freeHint_ < entries_.size() &&
         (entries_[freeHint_] != kFreeSector || IsReserved(freeHint_)))
    ++freeHint_;
  return freeHint_;
}

uint32_t ChainTable::UsedCount() const {
  uint32_t n = Size();
  while (n > 0 && entries_[n - 1] == kFreeSector && !IsReserved(n - 1)) --n;
  return n;
}

}  // namespace tamsel::storage
