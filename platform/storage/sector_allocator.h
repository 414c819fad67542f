// Regular sectors: the FAT that links them into chains and the DIFAT that says where the FAT's own
// sectors are. Allocation takes the lowest free sector and grows the FAT (and the DIFAT) when no
// sector is free.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/chain_table.h"
#include "platform/storage/compound_header.h"
#include "platform/storage/sector_device.h"

namespace tamsel::storage {

class SectorAllocator {
 public:
  // A new file's FAT: one FAT sector, in sector 0.
  void InitEmpty();
  // Reads the FAT through the DIFAT of `header`. fileSectors is the number of sectors the lock
  // bytes hold; everything the header names must lie within them. STG_E_DOCFILECORRUPT otherwise.
  HRESULT Load(SectorDevice& device, const CompoundHeader& header, uint32_t fileSectors);

  // Sectors in the file: every valid sector id is below this.
  uint32_t SectorCount() const { return sectorCount_; }
  uint32_t Next(uint32_t sector) const { return table_.Get(sector); }
  HRESULT Walk(uint32_t start, std::vector<uint32_t>* chain) const {
    return table_.Walk(start, sectorCount_, chain);
  }

  // A free sector that is not reserved, marked as the end of a chain.
  HRESULT Allocate(uint32_t* sector);
  // Keeps Allocate from handing out the sector, which a chain that cannot be walked names.
  void Reserve(uint32_t sector) { table_.Reserve(sector); }
  void Link(uint32_t from, uint32_t to) { table_.Set(from, to); }
  void Free(uint32_t sector) { table_.Set(sector, kFreeSector); }
  void FreeChain(uint32_t start) { table_.FreeChain(start, sectorCount_); }

  bool Changed() const { return !table_.ChangedBlocks().empty() || difatChanged_; }
  // Writes the changed FAT and DIFAT sectors and fills in the header's FAT and DIFAT fields.
  HRESULT Flush(SectorDevice& device, CompoundHeader* header);
  // Drops free sectors at the end of the file (reserved ones stay); returns the new sector count.
  uint32_t TrimFreeTail();

 private:
  HRESULT AddFatSector();
  void Claim(uint32_t sector, uint32_t mark);

  ChainTable table_;
  std::vector<uint32_t> fatSectors_;    // where each block of the FAT is stored
  std::vector<uint32_t> difatSectors_;  // the DIFAT sectors beyond the header's 109 entries
  uint32_t sectorCount_ = 0;
  bool difatChanged_ = false;
};

}  // namespace tamsel::storage
