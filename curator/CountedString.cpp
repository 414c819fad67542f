#include "curator/CountedString.h"

#include <cstdlib>

#include "Common/StateStream.h"

namespace curator {

namespace {
constexpr uint32_t kCountEscape = 0x11111111;

uint32_t ReadWord(StateStream& in) {
  BYTE bytes[4];
  in.Read(bytes, sizeof bytes);
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
}  // namespace

std::string ReadCountedString(IStream* stream) {
  StateStream in(stream);
  // A name stream that never got its bytes (a crash between its creation and the commit that
  // would have written them) holds the empty name.
  if (in.GetLength() == 0) return {};
  uint32_t count = ReadWord(in);
  if (count == kCountEscape) count = ReadWord(in);
  int32_t signedCount = static_cast<int32_t>(count);
  uint64_t length = signedCount < 0 ? -static_cast<int64_t>(signedCount) : signedCount;
  // A count beyond the stream's end is a damaged record, not a reason to allocate it.
  ULONG here = in.Tell();
  if (length > in.GetLength() - here) {
    REPORT_FAILURE("ReadCountedString: the count %lu runs past the end of the stream.",
                   static_cast<unsigned long>(length));
    throw StateStreamError();
  }
  std::string text(length, '\0');
  if (length) in.Read(text.data(), static_cast<ULONG>(length));
  return text;
}

std::string CountedStringBytes(const std::string& text) {
  std::string bytes;
  auto word = [&bytes](uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
  };
  uint32_t count = static_cast<uint32_t>(text.size());
  if (count == kCountEscape) word(kCountEscape);
  word(count);
  bytes += text;
  return bytes;
}

}  // namespace curator
