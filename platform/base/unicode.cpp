/*
 * Converts text between UTF-8 and UTF-16 and changes or ignores letter case. The public functions
 * share one decoder and one encoder for UTF-8. The decoder checks its input and turns what is
 * malformed into U+FFFD; the encoder checks nothing, so its callers replace surrogates and values
 * out of range first. The ASCII case functions work byte by byte and leave multi-byte sequences
 * intact, since all bytes of those are 0x80 or above.
 */
#include "platform/base/unicode.h"

#include <locale.h>
#include <wctype.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input yields U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return ++i, c;
  // Lead bytes: C2-DF one byte follows, E0-EF two, F0-F4 three; 80-C1 and F5-FF lead nothing.
  const int extra = (c >= 0xF0 && c <= 0xF4)   ? 3
                    : (c >= 0xE0 && c <= 0xEF) ? 2
                    : (c >= 0xC2 && c <= 0xDF) ? 1
                                               : -1;
  // The last byte needed is s[i + extra], so it must lie inside the text. A sequence cut short
  // gives one U+FFFD for each byte left: E6 97 at the end gives two.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  // The mask keeps the lead byte's payload: five bits for one following byte, four for two, three
  // for three. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh and a
      // slash or quote there is not swallowed.
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest value that needs each length, indexed by the number of following bytes. E0 80 80
  // decodes to 0, below 0x800, and is refused as overlong.
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: one to three bytes give at most one unit, and four bytes give two.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // The 20 bits left are split in halves: U+1F600 becomes 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // Reverses that split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low half is
      // used up here, hence the extra step of i.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    EncodeUtf8(cp, out);
  }
  return out;
}

char32_t NextCodePoint(std::string_view utf8, size_t* pos) { return DecodeUtf8(utf8, *pos); }

void AppendUtf8(std::string* out, char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    codePoint = kReplacement;
  EncodeUtf8(codePoint, *out);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
    unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With one text a prefix of the other, the shorter sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

std::string ToLowerUtf8(std::string_view s) {
  // The C library's UTF-8 case table, built in; made once and kept for the process.
  static const locale_t utf8 = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return made ? made : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
  }();
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {
      out += LowerAscii(static_cast<char>(c));
      ++pos;
      continue;
    }
    const size_t start = pos;
    const char32_t codePoint = NextCodePoint(s, &pos);
    // The byte at start is not ASCII, so a well-formed sequence would have moved pos by two or
    // more; a step of one means malformed, and the byte is copied as it is. Testing for U+FFFD
    // instead would confuse this with a genuine EF BF BD in the text.
    if (pos - start == 1 || !utf8) {
      out.append(s.substr(start, pos - start));
      continue;
    }
    // The lower case may take fewer bytes, as C4 B0 becomes a single "i", so the result is built
    // anew and not written over a copy.
    AppendUtf8(&out, static_cast<char32_t>(towlower_l(static_cast<wint_t>(codePoint), utf8)));
  }
  return out;
}

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
