/*
 * Keeps the directory in memory and converts it to and from its sectors. Load reads the chain,
 * parses the entries, then walks the trees from the root to check the links and fill parent_,
 * which is not stored in the file. Later changes go through Edit, which marks the entry's sector,
 * and Flush writes the marked sectors back. An entry's number is its place in the chain, so
 * entries_, parent_ and sectors_ must grow together.
 */
#include "platform/storage/directory.h"

#include <cstring>
#include <utility>

namespace tamsel::storage {
namespace {

// Field offsets inside an entry.
constexpr size_t kName = 0x00;
// Counts bytes and includes the terminator: the 10 units of "Root Entry" are stored as 22.
constexpr size_t kNameLength = 0x40;
constexpr size_t kType = 0x42;
constexpr size_t kColor = 0x43;
constexpr size_t kLeft = 0x44;
constexpr size_t kRight = 0x48;
constexpr size_t kChild = 0x4C;
constexpr size_t kClassId = 0x50;
constexpr size_t kStateBits = 0x60;
constexpr size_t kCreated = 0x64;
constexpr size_t kModified = 0x6C;
constexpr size_t kStart = 0x74;
constexpr size_t kSize = 0x78;

const char16_t kRootName[] = u"Root Entry";

GUID LoadGuid(const uint8_t* p) {
  GUID g;
  g.Data1 = Load32(p);
  g.Data2 = Load16(p + 4);
  g.Data3 = Load16(p + 6);
  std::memcpy(g.Data4, p + 8, 8);
  return g;
}

void StoreGuid(uint8_t* p, const GUID& g) {
  Store32(p, g.Data1);
  Store16(p + 4, g.Data2);
  Store16(p + 6, g.Data3);
  std::memcpy(p + 8, g.Data4, 8);
}

FILETIME LoadTime(const uint8_t* p) { return FILETIME{Load32(p), Load32(p + 4)}; }

void StoreTime(uint8_t* p, const FILETIME& t) {
  Store32(p, t.dwLowDateTime);
  Store32(p + 4, t.dwHighDateTime);
}

HRESULT ParseEntry(const uint8_t* p, DirEntry* out) {
  *out = DirEntry();
  uint8_t type = p[kType];
  if (type == static_cast<uint8_t>(EntryType::kUnused)) return S_OK;  // content ignored
  if (type != static_cast<uint8_t>(EntryType::kStorage) &&
      type != static_cast<uint8_t>(EntryType::kStream) &&
      type != static_cast<uint8_t>(EntryType::kRoot))
    return STG_E_DOCFILECORRUPT;
  // The name: 1 to 31 units and its terminator, no terminator before the end.
  uint16_t bytes = Load16(p + kNameLength);
  // The smallest valid value, 4, is one unit and the terminator; the largest, 64, gives 31 units.
  // The bound also keeps the loop below inside name.
  if (bytes < 4 || bytes > 2 * (kMaxNameChars + 1) || bytes % 2 != 0) return STG_E_DOCFILECORRUPT;
  size_t units = bytes / 2 - 1;
  char16_t name[kMaxNameChars];
  for (size_t i = 0; i < units; ++i) {
    name[i] = Load16(p + kName + 2 * i);
    if (name[i] == 0) return STG_E_DOCFILECORRUPT;
  }
  if (Load16(p + kName + 2 * units) != 0) return STG_E_DOCFILECORRUPT;
  out->name = std::u16string_view(name, units);
  out->type = static_cast<EntryType>(type);
  // Zero is red and any other byte is taken as black, so an odd colour value does not make the
  // file unreadable.
  out->color = p[kColor] == 0 ? EntryColor::kRed : EntryColor::kBlack;
  out->left = Load32(p + kLeft);
  out->right = Load32(p + kRight);
  out->child = Load32(p + kChild);
  out->clsid = LoadGuid(p + kClassId);
  out->stateBits = Load32(p + kStateBits);
  out->created = LoadTime(p + kCreated);
  out->modified = LoadTime(p + kModified);
  out->start = Load32(p + kStart);
  out->size = Load32(p + kSize);  // the high half is not used by version 3
  return S_OK;
}

void StoreEntry(uint8_t* p, const DirEntry& e) {
  // Clearing first supplies the name's terminator and blanks what follows it. An unused entry ends
  // up as zeros except for its three links, which must say kNoEntry because 0 is the root's
  // number.
  std::memset(p, 0, kEntrySize);
  Store32(p + kLeft, kNoEntry);
  Store32(p + kRight, kNoEntry);
  Store32(p + kChild, kNoEntry);
  if (e.type == EntryType::kUnused) return;
  for (size_t i = 0; i < e.name.size(); ++i) Store16(p + kName + 2 * i, e.name[i]);
  Store16(p + kNameLength, static_cast<uint16_t>(2 * (e.name.size() + 1)));
  p[kType] = static_cast<uint8_t>(e.type);
  p[kColor] = static_cast<uint8_t>(e.color);
  Store32(p + kLeft, e.left);
  Store32(p + kRight, e.right);
  Store32(p + kChild, e.child);
  StoreGuid(p + kClassId, e.clsid);
  Store32(p + kStateBits, e.stateBits);
  StoreTime(p + kCreated, e.created);
  StoreTime(p + kModified, e.modified);
  Store32(p + kStart, e.start);
  Store64(p + kSize, e.size);
}

}  // namespace

void Directory::InitEmpty(uint32_t sector) {
  entries_.assign(kEntriesPerSector, DirEntry());
  parent_.assign(kEntriesPerSector, kNoEntry);
  sectors_.assign(1, sector);
  unordered_.clear();
  DirEntry& root = entries_[kRootEntry];
  root.name = kRootName;
  root.type = EntryType::kRoot;
  root.start = kEndOfChain;
  // Marks the first sector so that the next Flush writes the new directory even if no entry is
  // edited.
  changed_ = {0};
  freeHint_ = 1;
}

HRESULT Directory::Load(SectorDevice& device, const SectorAllocator& fat, uint32_t firstSector) {
  HRESULT hr = fat.Walk(firstSector, &sectors_);
  if (FAILED(hr)) return hr;
  if (sectors_.empty()) return STG_E_DOCFILECORRUPT;
  size_t count = sectors_.size() * kEntriesPerSector;
  if (count > kMaxEntry) return STG_E_DOCFILECORRUPT;
  entries_.assign(count, DirEntry());
  parent_.assign(count, kNoEntry);
  uint8_t bytes[kSectorSize];
  for (size_t s = 0; s < sectors_.size(); ++s) {
    hr = device.ReadSector(sectors_[s], bytes);
    if (FAILED(hr)) return hr;
    for (uint32_t i = 0; i < kEntriesPerSector; ++i) {
      hr = ParseEntry(bytes + i * kEntrySize, &entries_[s * kEntriesPerSector + i]);
      if (FAILED(hr)) return hr;
    }
  }
  if (entries_[kRootEntry].type != EntryType::kRoot) return STG_E_DOCFILECORRUPT;
  for (size_t i = 1; i < count; ++i)
    if (entries_[i].type == EntryType::kRoot) return STG_E_DOCFILECORRUPT;

  // Walk every tree from the root: each link in range, to a storage or stream, reached once.
  std::vector<bool> reached(count, false);
  // The root counts as reached from the start, so a link back to entry 0 is refused.
  reached[kRootEntry] = true;
  std::vector<std::pair<uint32_t, uint32_t>> pending;  // (entry, its tree parent)
  pending.reserve(count);
  std::vector<uint32_t> storages = {kRootEntry};
  if (entries_[kRootEntry].child != kNoEntry) pending.emplace_back(entries_[0].child, kNoEntry);
  while (!pending.empty()) {
    auto [id, parent] = pending.back();
    pending.pop_back();
    // An entry seen twice means a cycle or two trees sharing a node. Refusing it also bounds the
    // walk, since an entry is expanded at most once.
    if (id >= count || reached[id]) return STG_E_DOCFILECORRUPT;
    const DirEntry& e = entries_[id];
    if (!e.IsStream() && e.type != EntryType::kStorage) return STG_E_DOCFILECORRUPT;
    reached[id] = true;
    parent_[id] = parent;
    if (e.left != kNoEntry) pending.emplace_back(e.left, id);
    if (e.right != kNoEntry) pending.emplace_back(e.right, id);
    if (e.type == EntryType::kStorage) {
      storages.push_back(id);
      // The top of a storage's tree gets kNoEntry as its parent, not the storage's number: parent_
      // describes sibling trees and does not lead up to the containing storage.
      if (e.child != kNoEntry) pending.emplace_back(e.child, kNoEntry);
    }
  }

  unordered_.clear();
  std::vector<uint32_t> blackHeight(count, 0);
  // A tree with sound links but wrong order or colours is not treated as corruption. Its storage
  // is remembered in unordered_ and the file still opens.
  for (uint32_t s : storages)
    if (!IsWellFormedTree(s, blackHeight)) unordered_.insert(s);
  changed_.clear();
  freeHint_ = 1;
  return S_OK;
}

// With four entries to a sector, entry 6 marks sector index 1. Don't keep the reference across
// Allocate, which may move entries_ when it grows.
DirEntry& Directory::Edit(uint32_t id) {
  changed_.insert(id / kEntriesPerSector);
  return entries_[id];
}

HRESULT Directory::Allocate(SectorAllocator& fat, uint32_t* id) {
  // The search begins at freeHint_ instead of entry 1, so a run of allocations does not scan the
  // used entries again. Release lowers the hint when it frees an earlier entry.
  uint32_t i = freeHint_;
  while (i < Count() && entries_[i].type != EntryType::kUnused) ++i;
  if (i == Count()) {
    if (Count() > kMaxEntry - kEntriesPerSector) return STG_E_MEDIUMFULL;
    uint32_t sector;
    HRESULT hr = fat.Allocate(&sector);
    // Nothing in the directory has changed up to here, so a failed allocation leaves it as it was.
    if (FAILED(hr)) return hr;
    fat.Link(sectors_.back(), sector);
    sectors_.push_back(sector);
    entries_.resize(entries_.size() + kEntriesPerSector);
    parent_.resize(parent_.size() + kEntriesPerSector, kNoEntry);
    // If all 4 entries are in use, i is 4: the new sector brings entries 4 to 7, number 4 is
    // handed out and the hint becomes 5.
    for (uint32_t k = i; k < Count(); ++k) Edit(k) = DirEntry();
  }
  freeHint_ = i + 1;
  Edit(i) = DirEntry();
  parent_[i] = kNoEntry;
  *id = i;
  return S_OK;
}

// Does not unlink the entry from its siblings. Remove it from its storage's tree first, or a link
// there would lead to an unused entry, which Load rejects.
void Directory::Release(uint32_t id) {
  Edit(id) = DirEntry();
  parent_[id] = kNoEntry;
  // The number can be handed out again, and a new storage must not inherit the mark of the old
  // one.
  unordered_.erase(id);
  if (id < freeHint_) freeHint_ = id;
}

HRESULT Directory::Flush(SectorDevice& device, CompoundHeader* header) {
  uint8_t bytes[kSectorSize];
  for (uint32_t s : changed_) {
    for (uint32_t i = 0; i < kEntriesPerSector; ++i)
      StoreEntry(bytes + i * kEntrySize, entries_[s * kEntriesPerSector + i]);
    HRESULT hr = device.WriteSector(sectors_[s], bytes);
    if (FAILED(hr)) return hr;
  }
  // Reached only when all writes succeeded. After a failure the marks remain, and the next Flush
  // writes those sectors again.
  changed_.clear();
  header->firstDirectorySector = sectors_[0];
  return S_OK;
}

}  // namespace tamsel::storage
