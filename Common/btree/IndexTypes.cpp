#include "Common/btree/IndexTypes.h"

#include <algorithm>
#include <cstring>
#include <limits>

int CompareStringKeys(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  if (common) {
    // memcmp compares as unsigned bytes.
    if (int c = std::memcmp(a.data(), b.data(), common)) return c < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void WriteStoredString(StoredWriter& out, std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw StoredFormatError("a string is too long to be stored");
  out.WriteInt32(static_cast<int32_t>(text.size()));
  if (!text.empty()) out.Write(text.data(), static_cast<ULONG>(text.size()));
}

std::string ReadStoredString(StoredReader& in) {
  uint32_t raw = in.ReadUInt32();
  if (raw == kStoredStringLengthEscape) raw = in.ReadUInt32();
  const int64_t signedLength = static_cast<int32_t>(raw);
  const uint64_t length = static_cast<uint64_t>(signedLength < 0 ? -signedLength : signedLength);
  in.Require(length, "a stored string is longer than the rest of the image");
  std::string text(static_cast<size_t>(length), '\0');
  if (length) in.Read(text.data(), static_cast<ULONG>(length));
  // Names reach the index as zero-terminated text: one with a zero byte could never be looked up
  // or removed, so the index never writes one.
  if (text.find('\0') != std::string::npos)
    throw StoredFormatError("a stored string holds a zero byte");
  return text;
}
