// The fields of the stored category cache (docs/formats/ark-cache.md): little-endian 32-bit
// words, 16-byte GUIDs and byte strings, written into and read from a byte image of the whole
// property. The reader checks every length and count against the bytes left before it reads or
// allocates anything, and throws BrokenCacheRecord where the image is cut short, a count cannot
// fit, or a version or list-format word is not understood, so a damaged image is refused whole.
#pragma once

#include <cstring>
#include <string>

#include "platform/base/guid.h"
#include "platform/base/types.h"

// Thrown by RecordReader: what was wrong, and the byte offset where it was found.
struct BrokenCacheRecord {
  const char* what;
  size_t at;
};

class RecordWriter {
 public:
  void Long(LONG value) { Raw(&value, sizeof value); }
  void Byte(unsigned char value) { Raw(&value, 1); }
  void Guid(const GUID& value) { Raw(&value, sizeof value); }
  void Raw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class RecordReader {
 public:
  explicit RecordReader(const std::string& bytes) : bytes_(bytes) {}

  LONG Long() {
    LONG value;
    Raw(&value, sizeof value, "a word cut short");
    return value;
  }
  unsigned char Byte() {
    unsigned char value;
    Raw(&value, 1, "a byte cut short");
    return value;
  }
  GUID Guid() {
    GUID value;
    Raw(&value, sizeof value, "a GUID cut short");
    return value;
  }
  // A word that must be `expected` (a version or list format).
  void Expect(LONG expected, const char* what) {
    const size_t at = position_;
    if (Long() != expected) throw BrokenCacheRecord{what, at};
  }
  // A count of items of itemSize bytes each that the bytes left can hold.
  size_t Count(size_t itemSize) {
    const size_t at = position_;
    const LONG count = Long();
    if (count < 0 || static_cast<size_t>(count) > Left() / itemSize)
      throw BrokenCacheRecord{"a count larger than the bytes left", at};
    return static_cast<size_t>(count);
  }
  // length bytes as a string; the length was checked by Count.
  std::string Text(size_t length) {
    std::string text(bytes_.data() + position_, length);
    position_ += length;
    return text;
  }

  size_t Left() const { return bytes_.size() - position_; }
  size_t Position() const { return position_; }

 private:
  void Raw(void* into, size_t size, const char* what) {
    if (Left() < size) throw BrokenCacheRecord{what, position_};
    std::memcpy(into, bytes_.data() + position_, size);
    position_ += size;
  }

  const std::string& bytes_;
  size_t position_ = 0;
};
