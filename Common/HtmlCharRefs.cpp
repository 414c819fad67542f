#include "Common/HtmlCharRefs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/base/unicode.h"

namespace {

struct NamedCharRef {
  std::string_view name;  // without the "&", with the ";" where the table has one
  std::string_view text;
};

constexpr NamedCharRef kNamedCharRefs[] = {
#include "Common/HtmlNamedRefs.inc"
};

// The longest name of the table (";" included), and the longest legacy name (without ";").
constexpr size_t kLongestName = 32;
constexpr size_t kLongestLegacyName = 6;

constexpr char32_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

const NamedCharRef* FindName(std::string_view name) {
  const auto* end = std::end(kNamedCharRefs);
  const auto* found = std::lower_bound(
      std::begin(kNamedCharRefs), end, name,
      [](const NamedCharRef& entry, std::string_view key) { return entry.name < key; });
  return found != end && found->name == name ? found : nullptr;
}

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "&#" at text[at]: a decimal or hexadecimal number, its ";" optional.
size_t ReadNumericRef(std::string_view text, size_t at, std::string& out) {
  size_t i = at + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const size_t digits = i;
  uint32_t value = 0;
  for (int d; i < text.size() && (d = DigitValue(text[i], hex)) >= 0; ++i)
    value = std::min<uint32_t>(value * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
  if (i == digits) return 0;  // "&#" and "&#x" without digits are text
  if (i < text.size() && text[i] == ';') ++i;
  char32_t character = value;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    character = U'\uFFFD';
  else if (value >= 0x80 && value <= 0x9F)
    character = kWindows1252[value - 0x80];
  AppendUtf8(&out, character);
  return i - at;
}

// "&" and a letter or digit at text[at]: the longest name of the table that the text begins with.
size_t ReadNamedRef(std::string_view text, size_t at, CharRefPlace place, std::string& out) {
  const size_t nameBegin = at + 1;
  size_t nameEnd = nameBegin;
  while (nameEnd < text.size() && nameEnd - nameBegin < kLongestName && IsAsciiAlnum(text[nameEnd]))
    ++nameEnd;
  // Names with ";" hold only letters and digits before it, so only the whole run can take one;
  // shorter ones can only be legacy names.
  if (nameEnd < text.size() && text[nameEnd] == ';' && nameEnd - nameBegin < kLongestName) {
    if (const NamedCharRef* found = FindName(text.substr(nameBegin, nameEnd + 1 - nameBegin))) {
      out += found->text;
      return nameEnd + 1 - at;
    }
  }
  for (size_t length = std::min(nameEnd - nameBegin, kLongestLegacyName); length > 0; --length) {
    const NamedCharRef* found = FindName(text.substr(nameBegin, length));
    if (!found) continue;
    const size_t after = nameBegin + length;
    if (place == CharRefPlace::kAttributeValue && after < text.size() &&
        (text[after] == '=' || IsAsciiAlnum(text[after])))
      return 0;
    out += found->text;
    return after - at;
  }
  return 0;
}

}  // namespace

size_t ReadCharRef(std::string_view text, size_t at, CharRefPlace place, std::string& out) {
  if (at + 1 >= text.size() || text[at] != '&') return 0;
  if (text[at + 1] == '#') return ReadNumericRef(text, at, out);
  if (IsAsciiAlnum(text[at + 1])) return ReadNamedRef(text, at, place, out);
  return 0;
}

void AppendDecodedCharRefs(std::string& out, std::string_view text, CharRefPlace place) {
  size_t plain = 0;  // start of the text not yet copied
  for (size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    out.append(text, plain, at - plain);
    plain = at;
    if (const size_t length = ReadCharRef(text, at, place, out)) {
      plain = at + length;
      at = plain - 1;
    }
  }
  out.append(text, plain, std::string_view::npos);
}

std::string DecodedCharRefs(std::string_view text, CharRefPlace place) {
  std::string out;
  out.reserve(text.size());
  AppendDecodedCharRefs(out, text, place);
  return out;
}

char32_t Windows1252Character(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kWindows1252[byte - 0x80] : byte;
}
