/*
 * Hands out mini sectors and keeps the two chains of regular sectors behind them, one for the
 * table of links and one for the bytes. Load must succeed, or InitEmpty run, before the rest is
 * used. Allocate lengthens either chain with sectors from the caller's SectorAllocator, so that
 * allocator changes too and has to be flushed as well. Flush writes the table blocks and two
 * header fields, while the start and size of the mini stream are left for the caller to store.
 */
#include "platform/storage/mini_allocator.h"

#include <algorithm>

namespace tamsel::storage {

void MiniAllocator::InitEmpty() {
  table_ = ChainTable();
  tableSectors_.clear();
  stream_.clear();
  sectorCount_ = 0;
}

HRESULT MiniAllocator::Load(SectorDevice& device, const SectorAllocator& fat,
                            const CompoundHeader& header, uint32_t streamStart,
                            uint64_t streamSize) {
  InitEmpty();
  HRESULT hr = fat.Walk(header.firstMiniFatSector, &tableSectors_);
  if (FAILED(hr)) return hr;
  uint8_t bytes[kSectorSize];
  for (uint32_t i = 0; i < tableSectors_.size(); ++i) {
    hr = device.ReadSector(tableSectors_[i], bytes);
    if (FAILED(hr)) return hr;
    table_.LoadBlock(i, bytes);
  }
  // With a size of 0 the start is ignored, so it need not name a valid chain.
  if (streamSize > 0) {
    hr = fat.Walk(streamStart, &stream_);
    if (FAILED(hr)) return hr;
  }
  if (streamSize > static_cast<uint64_t>(stream_.size()) * kSectorSize) return STG_E_DOCFILECORRUPT;
  // Rounds up, so a partly filled last mini sector counts: 65 bytes give (65 + 63) / 64 = 2.
  uint64_t miniSectors = (streamSize + kMiniSectorSize - 1) / kMiniSectorSize;
  sectorCount_ = static_cast<uint32_t>(std::min<uint64_t>(miniSectors, table_.Size()));
  table_.ForgetFrom(sectorCount_);
  table_.ForgetChanges();
  return S_OK;
}

uint64_t MiniAllocator::Offset(uint32_t miniSector) const {
  uint64_t at = static_cast<uint64_t>(miniSector) * kMiniSectorSize;
  // stream_ is indexed without a check, so the id must be below SectorCount().
  return SectorOffset(stream_[at / kSectorSize]) + at % kSectorSize;
}

HRESULT MiniAllocator::Allocate(SectorAllocator& fat, uint32_t* miniSector) {
  uint32_t id;
  // A new block may hold nothing but reserved entries.
  while ((id = table_.FindFree()) >= table_.Size()) {
    if (static_cast<uint64_t>(id) * kMiniSectorSize >= kMaxStreamSize) return STG_E_MEDIUMFULL;
    uint32_t sector;
    HRESULT hr = fat.Allocate(&sector);
    if (FAILED(hr)) return hr;
    // fat.Allocate has already marked the new sector as the end of a chain, so linking the old
    // tail to it is enough.
    if (!tableSectors_.empty()) fat.Link(tableSectors_.back(), sector);
    tableSectors_.push_back(sector);
    table_.AddBlock();
  }
  if (static_cast<uint64_t>(id + 1) * kMiniSectorSize > kMaxStreamSize) return STG_E_MEDIUMFULL;
  // Grow the mini stream until it holds the new mini sector.
  while (static_cast<uint64_t>(stream_.size()) * kSectorSize <
         static_cast<uint64_t>(id + 1) * kMiniSectorSize) {
    uint32_t sector;
    HRESULT hr = fat.Allocate(&sector);
    if (FAILED(hr)) return hr;
    if (!stream_.empty()) fat.Link(stream_.back(), sector);
    stream_.push_back(sector);
  }
  // Reusing a freed id must not shrink the stream: with a count of 10, taking id 3 again leaves
  // 10.
  sectorCount_ = std::max(sectorCount_, id + 1);
  // Marked as used after both chains have grown, so a failure above leaves the id free.
  table_.Set(id, kEndOfChain);
  *miniSector = id;
  return S_OK;
}

HRESULT MiniAllocator::Flush(SectorDevice& device, CompoundHeader* header) {
  uint8_t bytes[kSectorSize];
  for (uint32_t block : table_.ChangedBlocks()) {
    table_.StoreBlock(block, bytes);
    HRESULT hr = device.WriteSector(tableSectors_[block], bytes);
    if (FAILED(hr)) return hr;
  }
  table_.ForgetChanges();
  header->firstMiniFatSector = tableSectors_.empty() ? kEndOfChain : tableSectors_[0];
  header->miniFatSectorCount = static_cast<uint32_t>(tableSectors_.size());
  return S_OK;
}

}  // namespace tamsel::storage
