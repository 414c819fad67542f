// The bytes of one stream element. The chain of its sectors is walked once and kept, so that
// reads and writes cost no chain walks; a stream below the cutoff lives in mini sectors and moves
// to regular sectors (and back) as its size crosses the cutoff.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/compound_file.h"

namespace tamsel::storage {

class ElementData {
 public:
  ElementData(CompoundFile& file, uint32_t entry) : file_(file), entry_(entry) {}

  // Walks the chain. STG_E_DOCFILECORRUPT when it is broken or holds less than the size.
  HRESULT Load();
  uint32_t Size() const { return file_.Dir()[entry_].size; }

  // Reads up to cb bytes at pos; *done gets the count (0 at or past the end).
  HRESULT Read(uint64_t pos, void* out, uint32_t cb, uint32_t* done);
  // Writes cb bytes at pos; a gap between the old end and pos reads as zeros.
  HRESULT Write(uint64_t pos, const void* bytes, uint32_t cb);
  // Sets the size; added bytes are zero. STG_E_DOCFILETOOLARGE past 32 bits.
  HRESULT Resize(uint64_t size) { return Resize(size, size); }

 private:
  HRESULT Resize(uint64_t size, uint64_t zeroUpTo);
  HRESULT SetChainLength(size_t units);
  HRESULT Transfer(uint64_t pos, uint8_t* buffer, size_t n, bool write);
  HRESULT Zero(uint64_t from, uint64_t to);
  uint32_t UnitSize() const { return mini_ ? kMiniSectorSize : kSectorSize; }
  uint64_t UnitOffset(size_t index) const;
  static size_t UnitsFor(uint64_t size, bool mini);

  CompoundFile& file_;
  uint32_t entry_;
  bool mini_ = true;
  std::vector<uint32_t> chain_;
};

}  // namespace tamsel::storage
