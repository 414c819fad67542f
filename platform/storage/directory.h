// The directory: one 128-byte entry per storage and stream, stored in a chain of regular sectors.
// Entry 0 is the root storage. The elements of each storage form a red-black tree through the
// entries' left and right links, ordered by CompareElementNames; the storage's child link names
// the tree's top.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/base/guid.h"
#include "platform/storage/compound_header.h"
#include "platform/storage/sector_allocator.h"
#include "platform/storage/sector_device.h"

namespace tamsel::storage {

// An element's name (at most kMaxNameChars units), held in the entry itself: loading a
// directory allocates nothing per name.
class EntryName {
 public:
  EntryName() = default;
  EntryName(std::u16string_view text) { *this = text; }  // NOLINT: names convert both ways
  EntryName& operator=(std::u16string_view text) {
    length_ = static_cast<uint8_t>(text.size() < kMaxNameChars ? text.size() : kMaxNameChars);
    text.copy(units_, length_);
    return *this;
  }
  operator std::u16string_view() const { return {units_, length_}; }  // NOLINT
  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char16_t operator[](size_t i) const { return units_[i]; }

 private:
  char16_t units_[kMaxNameChars];
  uint8_t length_ = 0;
};

struct DirEntry {
  EntryName name;
  EntryType type = EntryType::kUnused;
  EntryColor color = EntryColor::kBlack;
  uint32_t left = kNoEntry;
  uint32_t right = kNoEntry;
  uint32_t child = kNoEntry;
  GUID clsid = GUID_NULL;
  uint32_t stateBits = 0;
  FILETIME created{};
  FILETIME modified{};
  uint32_t start = 0;  // first sector of a stream (mini sector below the cutoff)
  uint32_t size = 0;   // stream size; version 3 keeps 32 bits

  bool IsStream() const { return type == EntryType::kStream; }
  bool IsStorage() const { return type == EntryType::kStorage || type == EntryType::kRoot; }
};

class Directory {
 public:
  // A new file's directory in `sector`: the root entry and three unused ones.
  void InitEmpty(uint32_t sector);
  // Reads the chain from firstSector and checks it: entry 0 is the root, every entry has a known
  // type and a terminated name of at most 31 characters, and the trees reach each entry at most
  // once through links in range. STG_E_DOCFILECORRUPT otherwise.
  HRESULT Load(SectorDevice& device, const SectorAllocator& fat, uint32_t firstSector);

  uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
  // The regular sectors that hold the directory, in chain order.
  const std::vector<uint32_t>& Sectors() const { return sectors_; }
  const DirEntry& operator[](uint32_t id) const { return entries_[id]; }
  // The entry, to be changed: it is written at the next flush.
  DirEntry& Edit(uint32_t id);

  // An unused entry (reset), growing the directory by a sector when none is left.
  HRESULT Allocate(SectorAllocator& fat, uint32_t* id);
  void Release(uint32_t id);

  bool Changed() const { return !changed_.empty(); }
  HRESULT Flush(SectorDevice& device, CompoundHeader* header);

  // The elements of a storage (sibling_tree.cpp).
  uint32_t Find(uint32_t storage, std::u16string_view name) const;    // kNoEntry when absent
  void Children(uint32_t storage, std::vector<uint32_t>* out) const;  // in name order
  void Insert(uint32_t storage, uint32_t id);  // the name must not be in the storage yet
  void Remove(uint32_t storage, uint32_t id);
  // True when every storage's tree is a red-black tree in name order.
  bool TreesAreOrdered() const { return unordered_.empty(); }

 private:
  // Tree helpers (sibling_tree.cpp).
  bool IsRed(uint32_t id) const;
  uint32_t Left(uint32_t id) const;
  uint32_t Right(uint32_t id) const;
  void SetLeft(uint32_t id, uint32_t to);
  void SetRight(uint32_t id, uint32_t to);
  void SetColor(uint32_t id, EntryColor color);
  void SetTop(uint32_t storage, uint32_t to);
  void ReplaceChild(uint32_t storage, uint32_t parent, uint32_t old, uint32_t to);
  void RotateLeft(uint32_t storage, uint32_t id);
  void RotateRight(uint32_t storage, uint32_t id);
  void InsertFixup(uint32_t storage, uint32_t id);
  void RemoveFixup(uint32_t storage, uint32_t id, uint32_t parent);
  bool IsWellFormedTree(uint32_t storage, std::vector<uint32_t>& blackHeight) const;
  void Rebuild(uint32_t storage);
  uint32_t BuildBalanced(const std::vector<uint32_t>& nodes, size_t lo, size_t hi, uint32_t parent,
                         int depth, std::vector<int>& depths);

  std::vector<DirEntry> entries_;
  std::vector<uint32_t> parent_;   // tree parent of each element; kNoEntry for a tree's top
  std::vector<uint32_t> sectors_;  // the directory's chain
  std::set<uint32_t> changed_;     // sectors (indices into sectors_) to write
  std::unordered_set<uint32_t> unordered_;  // storages whose tree is not a red-black tree in name
                                            // order (written by another program); rebuilt before
                                            // their first change
  uint32_t freeHint_ = 1;
};

}  // namespace tamsel::storage
