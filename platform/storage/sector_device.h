// The seam between a compound file and its lock bytes: every byte the file reads or writes goes
// through here, so a test can hand in lock bytes that fail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/storage/lockbytes.h"

namespace tamsel::storage {

class SectorDevice {
 public:
  explicit SectorDevice(ILockBytes* bytes);  // holds a reference
  ~SectorDevice();
  SectorDevice(const SectorDevice&) = delete;
  SectorDevice& operator=(const SectorDevice&) = delete;

  // Reads n bytes at offset; bytes past the end of the lock bytes read as zero.
  HRESULT Read(uint64_t offset, void* out, size_t n);
  HRESULT Write(uint64_t offset, const void* bytes, size_t n);
  HRESULT ReadSector(uint32_t sector, uint8_t* out);
  HRESULT WriteSector(uint32_t sector, const uint8_t* bytes);
  HRESULT Size(uint64_t* size);
  HRESULT SetSize(uint64_t size);
  HRESULT Flush();

 private:
  ILockBytes* bytes_;
};

}  // namespace tamsel::storage
