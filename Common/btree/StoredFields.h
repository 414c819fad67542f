// The fixed fields of the stored index image: little-endian integers and GUIDs in their memory
// layout (Data1, Data2, Data3 little-endian, then Data4's eight bytes).
//
// StoredReader never reads past the end of its stream: it takes the bytes from the stream's
// current position to its end as its budget, and a field or a declared length that does not fit
// in what remains throws StoredFormatError before anything is read or allocated. A failed stream
// call throws StateStreamError (reported by StateStream). StoredWriter throws StateStreamError
// when a write fails or is short.
#pragma once

#include <cstdint>

#include "Common/StateStream.h"
#include "platform/base/guid.h"
#include "platform/com/stream.h"

// A stored image that is damaged, truncated or not of this format. `what` is a static text.
class StoredFormatError {
 public:
  explicit StoredFormatError(const char* what) : what_(what) {}
  const char* what() const { return what_; }

 private:
  const char* what_;
};

class StoredReader {
 public:
  // The budget is the stream's length less its current position. The stream's reference
  // belongs to the caller.
  explicit StoredReader(IStream* stream);

  // Bytes left before the end of the stream.
  ULONG Remaining() const { return remaining_; }
  // Throws StoredFormatError unless byteCount bytes remain.
  void Require(uint64_t byteCount, const char* what) const {
    if (byteCount > remaining_) throw StoredFormatError(what);
  }

  void Read(void* buffer, ULONG byteCount);
  uint16_t ReadUInt16();
  int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
  uint32_t ReadUInt32();
  int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
  GUID ReadGuid();

 private:
  StateStream stream_;
  ULONG remaining_ = 0;
};

class StoredWriter {
 public:
  // Writes at the stream's current position. The stream's reference belongs to the caller.
  explicit StoredWriter(IStream* stream) : stream_(stream) {}

  void Write(const void* buffer, ULONG byteCount) { stream_.Write(buffer, byteCount); }
  void WriteUInt16(uint16_t value);
  void WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }
  void WriteUInt32(uint32_t value);
  void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
  void WriteGuid(const GUID& value);

 private:
  StateStream stream_;
};
