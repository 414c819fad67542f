/*
 * Turns integers and GUIDs into little-endian bytes and back by shifting, so the image is the same
 * whatever the host's byte order. Reader fields all pass through StoredReader::Read, which checks
 * the byte budget first and charges it afterwards. Writer fields are assembled in a local buffer
 * and handed on in one Write.
 */
#include "Common/btree/StoredFields.h"

namespace {

uint16_t LoadUInt16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

uint32_t LoadUInt32(const uint8_t* b) {
  // Each byte is widened before its shift, since b[3] << 24 on a promoted int could run into the
  // sign bit.
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void StoreUInt16(uint16_t v, uint8_t* b) {
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}

void StoreUInt32(uint32_t v, uint8_t* b) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

StoredReader::StoredReader(IStream* stream) : stream_(stream) {
  const ULONG here = stream_.Tell();
  const ULONG end = stream_.GetLength();
  // A position beyond the end gives 0 here, where the unsigned difference would wrap to a huge
  // budget.
  remaining_ = end > here ? end - here : 0;
}

void StoredReader::Read(void* buffer, ULONG byteCount) {
  Require(byteCount, "the stored image ends inside a field");
  stream_.Read(buffer, byteCount);
  remaining_ -= byteCount;
}

uint16_t StoredReader::ReadUInt16() {
  uint8_t b[2];
  Read(b, sizeof b);
  return LoadUInt16(b);
}

uint32_t StoredReader::ReadUInt32() {
  uint8_t b[4];
  Read(b, sizeof b);
  return LoadUInt32(b);
}

GUID StoredReader::ReadGuid() {
  uint8_t b[16];
  Read(b, sizeof b);
  GUID g;
  g.Data1 = LoadUInt32(b);
  g.Data2 = LoadUInt16(b + 4);
  g.Data3 = LoadUInt16(b + 6);
  for (int i = 0; i < 8; ++i) g.Data4[i] = b[8 + i];
  return g;
}

void StoredWriter::WriteUInt16(uint16_t value) {
  uint8_t b[2];
  StoreUInt16(value, b);
  Write(b, sizeof b);
}

void StoredWriter::WriteUInt32(uint32_t value) {
  uint8_t b[4];
  StoreUInt32(value, b);
  Write(b, sizeof b);
}

void StoredWriter::WriteGuid(const GUID& value) {
  uint8_t b[16];
  StoreUInt32(value.Data1, b);
  StoreUInt16(value.Data2, b + 4);
  StoreUInt16(value.Data3, b + 6);
  for (int i = 0; i < 8; ++i) b[8 + i] = value.Data4[i];
  Write(b, sizeof b);
}
