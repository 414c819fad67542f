/*
 * Walks the text once, front to back, decoding each multi-byte sequence strictly and writing it as
 * a decimal reference, so the result is pure ASCII.
 */
#include <cstdint>
#include <string>

#include "client/IESherpa/IESherpa.h"

namespace {

constexpr const char* kReplacement = "&#65533;";

// The length of the sequence a lead byte starts (2 to 4); 0 for any other byte.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string EscapeUtf8AsCharRefs(std::string_view text) {
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    const size_t n = SequenceLength(lead);
    // The length test comes first, so the loop below never indexes past the end of the text.
    bool whole = n != 0 && n <= text.size() - i;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, n is 3 and the mask 0x0F: 2, then
    // 130, then 8364.
    uint32_t code = whole ? lead & (0x7Fu >> n) : 0;
    for (size_t k = 1; whole && k < n; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (whole && code >= kSmallest[n] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
      out += "&#" + std::to_string(code) + ";";
      i += n;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}
