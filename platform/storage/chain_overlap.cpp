#include "platform/storage/chain_overlap.h"

#include <vector>

namespace tamsel::storage {

namespace {

// Marks the chain's ids as taken; false when one of them was taken already.
bool Take(const std::vector<uint32_t>& chain, std::vector<bool>& taken) {
  for (uint32_t id : chain) {
    if (taken[id]) return false;
    taken[id] = true;
  }
  return true;
}

}  // namespace

HRESULT CheckChainsDisjoint(const SectorAllocator& fat, const MiniAllocator& mini,
                            const Directory& dir) {
  std::vector<bool> sectors(fat.SectorCount(), false);
  std::vector<bool> miniSectors(mini.SectorCount(), false);
  if (!Take(dir.Sectors(), sectors) || !Take(mini.TableSectors(), sectors) ||
      !Take(mini.StreamSectors(), sectors))
    return STG_E_DOCFILECORRUPT;
  std::vector<uint32_t> storages = {kRootEntry};
  std::vector<uint32_t> children;
  std::vector<uint32_t> chain;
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
      const bool small = e.size < kMiniStreamCutoff;
      if (FAILED(small ? mini.Walk(e.start, &chain) : fat.Walk(e.start, &chain))) continue;
      if (!Take(chain, small ? miniSectors : sectors)) return STG_E_DOCFILECORRUPT;
    }
  }
  return S_OK;
}

}  // namespace tamsel::storage
