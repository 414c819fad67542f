// The 512-byte header at the start of a compound file.
#pragma once

#include <cstdint>

#include "platform/base/hresult.h"
#include "platform/storage/compound_format.h"

namespace tamsel::storage {

struct CompoundHeader {
  uint16_t minorVersion = 0x003E;
  uint32_t fatSectorCount = 0;
  uint32_t firstDirectorySector = kEndOfChain;
  uint32_t firstMiniFatSector = kEndOfChain;
  uint32_t miniFatSectorCount = 0;
  uint32_t firstDifatSector = kEndOfChain;
  uint32_t difatSectorCount = 0;
  uint32_t difat[kHeaderDifatCount];  // the first FAT sector locations; kFreeSector when unused

  CompoundHeader();

  // Reads a header. STG_E_FILEALREADYEXISTS when the bytes are not a compound file (no
  // signature); STG_E_INVALIDHEADER when the fixed fields are not those of version 3 with
  // 512-byte sectors, 64-byte mini sectors and the 4096-byte cutoff.
  static HRESULT Parse(const uint8_t* bytes, CompoundHeader* out);
  void Serialize(uint8_t* bytes) const;  // writes kHeaderSize bytes
};

}  // namespace tamsel::storage
