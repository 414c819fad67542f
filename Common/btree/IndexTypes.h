// The string key of the index's name tree, its order, its hash for ValMap and the stored
// string: the form of every string key and name in the stored index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Common/ValMap.h"
#include "Common/btree/StoredFields.h"

// A name, path or URI as the index keys it: UTF-8 bytes, compared case-sensitively.
class StringKey : public std::string {
 public:
  using std::string::string;
  StringKey() = default;
  StringKey(std::string text) : std::string(std::move(text)) {}
  StringKey(std::string_view text) : std::string(text) {}

  // A missing (NULL) text is the empty string.
  static StringKey FromText(const char* text) { return text ? StringKey(text) : StringKey(); }
};

// Unsigned byte order; a proper prefix sorts before the longer string. Case-sensitive: "B"
// sorts before "a". Returns <0, 0 or >0.
int CompareStringKeys(std::string_view a, std::string_view b);

// Stored string: a 32-bit length L, then L bytes, no terminator. The writer always writes the
// plain length; a string of 2^31 bytes or more cannot be stored (StoredFormatError).
void WriteStoredString(StoredWriter& out, std::string_view text);

// Reads a stored string. A length of 0x11111111 means the real length follows as a second
// 32-bit value; a negative length is taken as its absolute value. A length beyond the bytes left
// in the stream throws StoredFormatError before anything is allocated; a string holding a zero
// byte throws StoredFormatError.
std::string ReadStoredString(StoredReader& in);

// The escape value of a stored string's length.
constexpr uint32_t kStoredStringLengthEscape = 0x11111111;

// ValMap keyed by StringKey: hashed over the bytes (h = h * 33 + byte), compared byte for byte.
template <>
struct ValMapKeyTraits<StringKey, void> {
  static uint32_t Hash(const StringKey& key) {
    uint32_t hash = 0;
    for (unsigned char c : key) hash = hash * 33 + c;
    return hash;
  }
  static bool Equal(const StringKey& a, const StringKey& b) { return a == b; }
};
