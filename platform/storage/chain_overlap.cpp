#include "platform/storage/chain_overlap.h"

#include <cstdint>
#include <vector>

namespace tamsel::storage {

namespace {

// The chains of one table (the FAT or the mini FAT) met so far, id by id. Each id is followed at
// most once, so a file whose damaged chains all run into one long chain costs no more than its
// sectors.
template <class Table>
class ChainCensus {
 public:
  explicit ChainCensus(Table& table) : table_(table), marks_(table.SectorCount(), kNone) {}

  // Takes a chain that was walked whole (the directory's, the mini FAT's, the mini stream's);
  // false when one of its ids was taken already.
  bool TakeSound(const std::vector<uint32_t>& chain) {
    for (uint32_t id : chain) {
      if (marks_[id] != kNone) return false;
      marks_[id] = kSound;
    }
    return true;
  }

  // Follows a stream's chain. A chain that reaches its end is sound: false when it shares an id
  // with another sound chain. A chain that cannot be walked (a link out of range, to a free or
  // special entry, or a loop) is damaged: every id it names, up to the one it breaks at, is
  // reserved, so that no new chain is ever linked into it.
  bool Follow(uint32_t start) {
    path_.clear();
    uint32_t id = start;
    bool sound = false;
    for (;;) {
      if (id == kEndOfChain) {
        sound = true;
        break;
      }
      if (id >= marks_.size()) {
        if (id <= kMaxRegularSector) table_.Reserve(id);  // an id past the end
        break;
      }
      if (marks_[id] == kSound) return false;  // runs on through a sound chain: sound, shared
      if (marks_[id] != kNone) break;          // a loop, or a chain known to be damaged
      marks_[id] = kOnPath;
      path_.push_back(id);
      id = table_.Next(id);
    }
    for (uint32_t on : path_) {
      marks_[on] = sound ? kSound : kDamaged;
      if (!sound) table_.Reserve(on);
    }
    return true;
  }

 private:
  enum Mark : uint8_t { kNone, kOnPath, kSound, kDamaged };

  Table& table_;
  std::vector<Mark> marks_;
  std::vector<uint32_t> path_;
};

}  // namespace

HRESULT CheckChainsDisjoint(SectorAllocator& fat, MiniAllocator& mini, const Directory& dir) {
  ChainCensus<SectorAllocator> sectors(fat);
  ChainCensus<MiniAllocator> miniSectors(mini);
  if (!sectors.TakeSound(dir.Sectors()) || !sectors.TakeSound(mini.TableSectors()) ||
      !sectors.TakeSound(mini.StreamSectors()))
    return STG_E_DOCFILECORRUPT;
  std::vector<uint32_t> storages = {kRootEntry};
  std::vector<uint32_t> children;
  while (!storages.empty()) {
    const uint32_t storage = storages.back();
    storages.pop_back();
    dir.Children(storage, &children);
    for (uint32_t id : children) {
      const DirEntry& e = dir[id];
      if (e.IsStorage()) {
        storages.push_back(id);
        continue;
      }
      if (e.size == 0) continue;  // the start of an empty stream means nothing
      const bool shared =
          e.size < kMiniStreamCutoff ? !miniSectors.Follow(e.start) : !sectors.Follow(e.start);
      if (shared) return STG_E_DOCFILECORRUPT;
    }
  }
  return S_OK;
}

}  // namespace tamsel::storage
