/*
 * Converts the 512-byte header between its stored little-endian bytes and CompoundHeader. Parse
 * accepts only the one layout the format constants describe, and Serialize writes those same
 * constants back, so they need no fields in the struct. The class id, directory sector count and
 * transaction signature are not read and are written as zero.
 */
#include "platform/storage/compound_header.h"

#include <cstring>

namespace tamsel::storage {
namespace {

// Field offsets.
constexpr size_t kClassId = 0x08;
constexpr size_t kMinorVersion = 0x18;
constexpr size_t kMajorVersion = 0x1A;
constexpr size_t kByteOrder = 0x1C;
// The At suffix marks the offset; kSectorShift is the value expected there.
constexpr size_t kSectorShiftAt = 0x1E;
constexpr size_t kMiniSectorShiftAt = 0x20;
constexpr size_t kDirectorySectorCount = 0x28;
constexpr size_t kFatSectorCount = 0x2C;
constexpr size_t kFirstDirectorySector = 0x30;
constexpr size_t kTransactionSignature = 0x34;
constexpr size_t kMiniStreamCutoffAt = 0x38;
constexpr size_t kFirstMiniFatSector = 0x3C;
constexpr size_t kMiniFatSectorCount = 0x40;
constexpr size_t kFirstDifatSector = 0x44;
constexpr size_t kDifatSectorCount = 0x48;
// 109 ids of 4 bytes from offset 76 on: the last starts at 76 + 4 * 108 = 508 and ends the header
// at 512.
constexpr size_t kDifat = 0x4C;

constexpr uint16_t kMajorVersion3 = 3;
constexpr uint16_t kLittleEndianMark = 0xFFFE;

}  // namespace

// The array has no default initializer, so it is filled here; an entry of 0 would name sector 0 as
// a FAT sector.
CompoundHeader::CompoundHeader() {
  for (uint32_t& id : difat) id = kFreeSector;
}

// The signature is tested first, so that foreign bytes and an unsupported compound file get
// different codes. The caller supplies kHeaderSize bytes, and *out is written only on success.
HRESULT CompoundHeader::Parse(const uint8_t* bytes, CompoundHeader* out) {
  if (std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return STG_E_FILEALREADYEXISTS;
  if (Load16(bytes + kMajorVersion) != kMajorVersion3 ||
      Load16(bytes + kByteOrder) != kLittleEndianMark ||
      Load16(bytes + kSectorShiftAt) != kSectorShift ||
      Load16(bytes + kMiniSectorShiftAt) != kMiniSectorShift ||
      Load32(bytes + kMiniStreamCutoffAt) != kMiniStreamCutoff)
    return STG_E_INVALIDHEADER;
  CompoundHeader h;
  h.minorVersion = Load16(bytes + kMinorVersion);
  h.fatSectorCount = Load32(bytes + kFatSectorCount);
  h.firstDirectorySector = Load32(bytes + kFirstDirectorySector);
  h.firstMiniFatSector = Load32(bytes + kFirstMiniFatSector);
  h.miniFatSectorCount = Load32(bytes + kMiniFatSectorCount);
  h.firstDifatSector = Load32(bytes + kFirstDifatSector);
  h.difatSectorCount = Load32(bytes + kDifatSectorCount);
  for (uint32_t i = 0; i < kHeaderDifatCount; ++i) h.difat[i] = Load32(bytes + kDifat + 4 * i);
  *out = h;
  return S_OK;
}

void CompoundHeader::Serialize(uint8_t* bytes) const {
  // Bytes that no field below covers are stored as zero, not as leftovers of the caller's buffer.
  std::memset(bytes, 0, kHeaderSize);
  std::memcpy(bytes, kSignature, sizeof kSignature);
  std::memset(bytes + kClassId, 0, 16);
  Store16(bytes + kMinorVersion, minorVersion);
  Store16(bytes + kMajorVersion, kMajorVersion3);
  Store16(bytes + kByteOrder, kLittleEndianMark);
  Store16(bytes + kSectorShiftAt, kSectorShift);
  Store16(bytes + kMiniSectorShiftAt, kMiniSectorShift);
  Store32(bytes + kDirectorySectorCount, 0);  // always 0 in version 3
  Store32(bytes + kFatSectorCount, fatSectorCount);
  Store32(bytes + kFirstDirectorySector, firstDirectorySector);
  Store32(bytes + kTransactionSignature, 0);
  Store32(bytes + kMiniStreamCutoffAt, kMiniStreamCutoff);
  Store32(bytes + kFirstMiniFatSector, firstMiniFatSector);
  Store32(bytes + kMiniFatSectorCount, miniFatSectorCount);
  Store32(bytes + kFirstDifatSector, firstDifatSector);
  Store32(bytes + kDifatSectorCount, difatSectorCount);
  for (uint32_t i = 0; i < kHeaderDifatCount; ++i) Store32(bytes + kDifat + 4 * i, difat[i]);
}

}  // namespace tamsel::storage
