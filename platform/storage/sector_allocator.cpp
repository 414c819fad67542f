#include "platform/storage/sector_allocator.h"

#include <algorithm>

namespace tamsel::storage {

void SectorAllocator::InitEmpty() {
  table_ = ChainTable();
  fatSectors_.clear();
  difatSectors_.clear();
  sectorCount_ = 0;
  AddFatSector();
}

HRESULT SectorAllocator::Load(SectorDevice& device, const CompoundHeader& header,
                              uint32_t fileSectors) {
  uint32_t count = header.fatSectorCount;
  if (count == 0 || count > fileSectors) return STG_E_DOCFILECORRUPT;
  std::vector<bool> seen(fileSectors, false);
  auto take = [&](uint32_t sector, std::vector<uint32_t>& into) {
    if (sector >= fileSectors || seen[sector]) return false;
    seen[sector] = true;
    into.push_back(sector);
    return true;
  };
  for (uint32_t i = 0; i < std::min(count, kHeaderDifatCount); ++i)
    if (!take(header.difat[i], fatSectors_)) return STG_E_DOCFILECORRUPT;
  uint8_t bytes[kSectorSize];
  // The rest of the FAT's locations are in the DIFAT chain; its length follows from the count.
  uint32_t difatSector = header.firstDifatSector;
  while (fatSectors_.size() < count) {
    if (!take(difatSector, difatSectors_)) return STG_E_DOCFILECORRUPT;
    HRESULT hr = device.ReadSector(difatSector, bytes);
    if (FAILED(hr)) return hr;
    for (uint32_t i = 0; i < kIdsPerDifatSector && fatSectors_.size() < count; ++i)
      if (!take(Load32(bytes + 4 * i), fatSectors_)) return STG_E_DOCFILECORRUPT;
    difatSector = Load32(bytes + 4 * kIdsPerDifatSector);
  }
  for (uint32_t i = 0; i < count; ++i) {
    HRESULT hr = device.ReadSector(fatSectors_[i], bytes);
    if (FAILED(hr)) return hr;
    table_.LoadBlock(i, bytes);
  }
  table_.ForgetChanges();
  for (uint32_t s : difatSectors_)
    if (s >= table_.Size()) return STG_E_DOCFILECORRUPT;
  for (uint32_t s : fatSectors_)
    if (s >= table_.Size()) return STG_E_DOCFILECORRUPT;
  // Sectors past the end of the file are free whatever the table says, and the FAT's and
  // DIFAT's own sectors are never handed out.
  sectorCount_ = std::min(fileSectors, table_.Size());
  table_.ForgetFrom(sectorCount_);
  for (uint32_t s : fatSectors_) Claim(s, kFatSector);
  for (uint32_t s : difatSectors_) Claim(s, kDifatSector);
  table_.ForgetChanges();
  return S_OK;
}

void SectorAllocator::Claim(uint32_t sector, uint32_t mark) {
  table_.Set(sector, mark);
  sectorCount_ = std::max(sectorCount_, sector + 1);
}

HRESULT SectorAllocator::AddFatSector() {
  uint32_t first = table_.Size();  // the new block's first entry, free, holds the block itself
  if (first > kMaxRegularSector - kIdsPerSector) return STG_E_MEDIUMFULL;
  table_.AddBlock();
  Claim(first, kFatSector);
  fatSectors_.push_back(first);
  if (fatSectors_.size() > kHeaderDifatCount + difatSectors_.size() * kIdsPerDifatSector) {
    Claim(first + 1, kDifatSector);
    difatSectors_.push_back(first + 1);
  }
  difatChanged_ = true;
  return S_OK;
}

HRESULT SectorAllocator::Allocate(uint32_t* sector) {
  uint32_t id;
  // A new block may hold nothing but itself and reserved entries.
  while ((id = table_.FindFree()) >= table_.Size()) {
    HRESULT hr = AddFatSector();
    if (FAILED(hr)) return hr;
  }
  if (id > kMaxRegularSector) return STG_E_MEDIUMFULL;
  Claim(id, kEndOfChain);
  *sector = id;
  return S_OK;
}

HRESULT SectorAllocator::Flush(SectorDevice& device, CompoundHeader* header) {
  uint8_t bytes[kSectorSize];
  for (uint32_t block : table_.ChangedBlocks()) {
    table_.StoreBlock(block, bytes);
    HRESULT hr = device.WriteSector(fatSectors_[block], bytes);
    if (FAILED(hr)) return hr;
  }
  table_.ForgetChanges();
  if (difatChanged_) {
    for (size_t d = 0; d < difatSectors_.size(); ++d) {
      size_t first = kHeaderDifatCount + d * kIdsPerDifatSector;
      for (uint32_t i = 0; i < kIdsPerDifatSector; ++i)
        Store32(bytes + 4 * i,
                first + i < fatSectors_.size() ? fatSectors_[first + i] : kFreeSector);
      Store32(bytes + 4 * kIdsPerDifatSector,
              d + 1 < difatSectors_.size() ? difatSectors_[d + 1] : kEndOfChain);
      HRESULT hr = device.WriteSector(difatSectors_[d], bytes);
      if (FAILED(hr)) return hr;
    }
    difatChanged_ = false;
  }
  header->fatSectorCount = static_cast<uint32_t>(fatSectors_.size());
  for (uint32_t i = 0; i < kHeaderDifatCount; ++i)
    header->difat[i] = i < fatSectors_.size() ? fatSectors_[i] : kFreeSector;
  header->firstDifatSector = difatSectors_.empty() ? kEndOfChain : difatSectors_[0];
  header->difatSectorCount = static_cast<uint32_t>(difatSectors_.size());
  return S_OK;
}

uint32_t SectorAllocator::TrimFreeTail() {
  // Drop FAT sectors at the end that hold nothing but themselves (and a DIFAT sector that is no
  // longer needed), so that a file that shrank gets short again. Reserved sectors stay: a damaged
  // chain still names them.
  while (fatSectors_.size() > 1) {
    uint32_t last = static_cast<uint32_t>(fatSectors_.size()) - 1;
    uint32_t first = last * kIdsPerSector;
    if (fatSectors_[last] != first) break;  // placed elsewhere by another writer
    size_t difatNeeded =
        last <= kHeaderDifatCount
            ? 0
            : (last - kHeaderDifatCount + kIdsPerDifatSector - 1) / kIdsPerDifatSector;
    uint32_t spareDifat = difatSectors_.size() > difatNeeded ? difatSectors_.back() : kFreeSector;
    bool idle = true;
    for (uint32_t id = first + 1; id < first + kIdsPerSector && idle; ++id)
      idle = (table_.Get(id) == kFreeSector && !table_.IsReserved(id)) || id == spareDifat;
    if (!idle) break;
    if (spareDifat != kFreeSector) {
      if (spareDifat < first) table_.Set(spareDifat, kFreeSector);
      difatSectors_.pop_back();
    }
    fatSectors_.pop_back();
    table_.DropLastBlock();
    difatChanged_ = true;
  }
  sectorCount_ = std::min(sectorCount_, table_.UsedCount());
  return sectorCount_;
}

}  // namespace tamsel::storage
