// The fixed numbers of the compound-file format (version 3) and little-endian field access.
// See docs/formats/compound-file.md.
#pragma once

#include <cstdint>

namespace tamsel::storage {

constexpr uint32_t kSectorSize = 512;
constexpr uint16_t kSectorShift = 9;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint16_t kMiniSectorShift = 6;
constexpr uint32_t kMiniStreamCutoff = 4096;  // streams below this size live in the mini stream
constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kEntriesPerSector = kSectorSize / kEntrySize;
constexpr uint32_t kIdsPerSector = kSectorSize / 4;
constexpr uint32_t kHeaderDifatCount = 109;
constexpr uint32_t kIdsPerDifatSector = kIdsPerSector - 1;  // the last id links the next one
constexpr uint32_t kMiniSectorsPerSector = kSectorSize / kMiniSectorSize;
constexpr uint32_t kMaxNameChars = 31;
constexpr uint64_t kMaxStreamSize = 0xFFFFFFFF;  // version 3 keeps 32-bit stream sizes

// Sector ids and the special values of the sector tables.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

// Directory entry ids.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr uint32_t kMaxEntry = 0xFFFFFFFA;
constexpr uint32_t kRootEntry = 0;

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum class EntryType : uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };
enum class EntryColor : uint8_t { kRed = 0, kBlack = 1 };

// File offset of a regular sector: the header occupies the first sector's place.
constexpr uint64_t SectorOffset(uint32_t sector) {
  return (static_cast<uint64_t>(sector) + 1) * kSectorSize;
}

inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Load64(const uint8_t* p) {
  return static_cast<uint64_t>(Load32(p)) | (static_cast<uint64_t>(Load32(p + 4)) << 32);
}
inline void Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Store64(uint8_t* p, uint64_t v) {
  Store32(p, static_cast<uint32_t>(v));
  Store32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace tamsel::storage
