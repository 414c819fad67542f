// Mini sectors: the 64-byte units that small streams are made of. They live in the mini stream
// (the root entry's chain of regular sectors) and are linked by the mini FAT (itself a chain of
// regular sectors). Both grow as mini sectors are allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/chain_table.h"
#include "platform/storage/compound_header.h"
#include "platform/storage/sector_allocator.h"
#include "platform/storage/sector_device.h"

namespace tamsel::storage {

class MiniAllocator {
 public:
  void InitEmpty();
  // Reads the mini FAT named by the header and walks the mini stream (the root entry's start and
  // size). STG_E_DOCFILECORRUPT when they do not fit the file.
  HRESULT Load(SectorDevice& device, const SectorAllocator& fat, const CompoundHeader& header,
               uint32_t streamStart, uint64_t streamSize);

  // Mini sectors in the mini stream: every valid mini sector id is below this.
  uint32_t SectorCount() const { return sectorCount_; }
  uint32_t Next(uint32_t miniSector) const { return table_.Get(miniSector); }
  HRESULT Walk(uint32_t start, std::vector<uint32_t>* chain) const {
    return table_.Walk(start, sectorCount_, chain);
  }
  // File offset of a mini sector.
  uint64_t Offset(uint32_t miniSector) const;

  // A free mini sector that is not reserved, marked as the end of a chain.
  HRESULT Allocate(SectorAllocator& fat, uint32_t* miniSector);
  // Keeps Allocate from handing out the mini sector, which a chain that cannot be walked names.
  void Reserve(uint32_t miniSector) { table_.Reserve(miniSector); }
  void Link(uint32_t from, uint32_t to) { table_.Set(from, to); }
  void Free(uint32_t miniSector) { table_.Set(miniSector, kFreeSector); }
  void FreeChain(uint32_t start) { table_.FreeChain(start, sectorCount_); }

  // Where the mini stream starts and how long it is: the root entry's start and size.
  uint32_t StreamStart() const { return stream_.empty() ? kEndOfChain : stream_[0]; }
  uint64_t StreamSize() const { return static_cast<uint64_t>(sectorCount_) * kMiniSectorSize; }
  // The regular sectors of the mini FAT and of the mini stream, in chain order.
  const std::vector<uint32_t>& TableSectors() const { return tableSectors_; }
  const std::vector<uint32_t>& StreamSectors() const { return stream_; }

  bool Changed() const { return !table_.ChangedBlocks().empty(); }
  // Writes the changed mini FAT sectors and fills in the header's mini FAT fields.
  HRESULT Flush(SectorDevice& device, CompoundHeader* header);

 private:
  ChainTable table_;
  std::vector<uint32_t> tableSectors_;  // regular sectors holding the mini FAT, in order
  std::vector<uint32_t> stream_;        // regular sectors holding the mini stream, in order
  uint32_t sectorCount_ = 0;
};

}  // namespace tamsel::storage
