/*
 * Finds a web page's encoding and gives its text in UTF-8. In PageTextUtf8 a byte-order mark
 * decides at once; otherwise DeclaredEncodingLabel scans the head of the page for a meta element,
 * EncodingOfLabel turns its label into an encoding name, and that name picks the decoder. The scan
 * moves one index over the bytes, which MetaLabel and NextAttribute advance through a pointer, so
 * both must leave it where the caller's loop can go on.
 */
#include "Common/PageCharset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "Common/HtmlCharClasses.h"
#include "Common/HtmlCharRefs.h"
#include "platform/base/unicode.h"

namespace {

constexpr size_t kPrescanBytes = 1024;

struct EncodingLabel {
  std::string_view label;
  std::string_view encoding;
};

// EncodingOfLabel searches this table by halving, so the entries must stay sorted by label in byte
// order, with labels in lower case.
constexpr EncodingLabel kEncodingLabels[] = {
#include "Common/EncodingLabels.inc"
};

// The C library's names of encodings whose Encoding-standard names it does not know, or that a
// browser reads as a larger encoding (Shift_JIS as Windows-31J, GBK as GB18030).
constexpr EncodingLabel kLibraryNames[] = {
    {"big5", "BIG5-HKSCS"},         {"euc-kr", "CP949"},    {"gbk", "GB18030"},
    {"iso-8859-8-i", "ISO-8859-8"}, {"shift_jis", "CP932"}, {"x-mac-cyrillic", "MAC-CYRILLIC"},
};

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// The prefix must be in lower case, since only the text is folded. Comparing at with the size
// first keeps the subtraction from wrapping around.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  if (at > text.size() || text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[at + i]) != prefix[i]) return false;
  return true;
}

// The encoding named in a meta element's content attribute ("...; charset=x"); empty for none.
std::string CharsetOfContent(std::string_view content) {
  size_t at = 0;
  // A "charset" without "=" is passed over and the search goes on behind it. In "text/html;
  // charset=utf-8" the word is found at 11, the "=" at 18, and the value starts at 19.
  for (;;) {
    size_t found = std::string_view::npos;
    for (size_t i = at; i + 7 <= content.size(); ++i)
      if (StartsWithNoCase(content, i, "charset")) {
        found = i;
        break;
      }
    if (found == std::string_view::npos) return {};
    at = found + 7;
    while (at < content.size() && IsWhitespace(content[at])) ++at;
    if (at == content.size() || content[at] != '=') continue;
    ++at;
    while (at < content.size() && IsWhitespace(content[at])) ++at;
    if (at == content.size()) return {};
    const char quote = content[at];
    if (quote == '"' || quote == '\'') {
      const size_t close = content.find(quote, at + 1);
      // A quote that is never closed gives no label, not the rest of the text.
      if (close == std::string_view::npos) return {};
      return std::string(content.substr(at + 1, close - at - 1));
    }
    size_t end = at;
    while (end < content.size() && !IsWhitespace(content[end]) && content[end] != ';') ++end;
    return std::string(content.substr(at, end - at));
  }
}

// The prescan's reading of one attribute of a tag, from *at; false when there is none (a ">" or
// the end of the scanned bytes).
struct PrescanAttribute {
  std::string name;
  std::string value;
};

bool NextAttribute(std::string_view bytes, size_t* at, PrescanAttribute* attribute) {
  size_t i = *at;
  const size_t n = bytes.size();
  while (i < n && (IsWhitespace(bytes[i]) || bytes[i] == '/')) ++i;
  if (i >= n || bytes[i] == '>') {
    *at = i;
    return false;
  }
  attribute->name.clear();
  attribute->value.clear();
  bool hasValue = false;
  // An "=" in first place belongs to the name; a later one starts the value. Blanks may stand
  // before the "=", so the loop looks past them, and if none follows the attribute ends with an
  // empty value.
  for (; i < n; ++i) {
    const char c = bytes[i];
    if (c == '=' && !attribute->name.empty()) {
      ++i;
      hasValue = true;
      break;
    }
    if (IsWhitespace(c)) {
      while (i < n && IsWhitespace(bytes[i])) ++i;
      if (i < n && bytes[i] == '=') {
        ++i;
        hasValue = true;
      }
      break;
    }
    if (c == '/' || c == '>') break;
    attribute->name += LowerAscii(c);
  }
  if (hasValue) {
    while (i < n && IsWhitespace(bytes[i])) ++i;
    if (i < n && (bytes[i] == '"' || bytes[i] == '\'')) {
      const char quote = bytes[i++];
      while (i < n && bytes[i] != quote) attribute->value += LowerAscii(bytes[i++]);
      if (i < n) ++i;
    } else if (i < n && bytes[i] != '>') {
      // A "/" does not end an unquoted value, so content=text/html is read whole.
      while (i < n && !IsWhitespace(bytes[i]) && bytes[i] != '>')
        attribute->value += LowerAscii(bytes[i++]);
    }
  }
  *at = i;
  // An attribute that reaches the end of the bytes is not reported, because its value may have
  // been cut there.
  return i < n;
}

// The label a meta element declares (its attributes from *at); empty when it declares none.
std::string MetaLabel(std::string_view bytes, size_t* at) {
  std::vector<std::string> seen;
  bool gotPragma = false;
  // A label from content counts only beside an http-equiv of "content-type"; one from a charset
  // attribute stands alone. The attributes come in any order, so this is settled after the loop.
  int needPragma = -1;  // -1: not known, 0: no, 1: yes
  std::string charset;
  PrescanAttribute attribute;
  while (NextAttribute(bytes, at, &attribute)) {
    bool repeated = false;
    for (const std::string& name : seen) repeated = repeated || name == attribute.name;
    // The first attribute of a name wins; later ones are read past.
    if (repeated) continue;
    seen.push_back(attribute.name);
    if (attribute.name == "http-equiv") {
      if (attribute.value == "content-type") gotPragma = true;
    } else if (attribute.name == "content") {
      // Content never replaces a label already found, while a charset attribute replaces one taken
      // from content.
      if (charset.empty()) {
        charset = CharsetOfContent(attribute.value);
        if (!charset.empty()) needPragma = 1;
      }
    } else if (attribute.name == "charset") {
      charset = attribute.value;
      needPragma = 0;
    }
  }
  if (needPragma < 0 || (needPragma == 1 && !gotPragma)) return {};
  return ToLowerAscii(TrimmedWhitespace(charset));
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-16 bytes (without their mark) in UTF-8; an odd last byte and lone surrogates are U+FFFD.
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The bound leaves out an odd last byte. Big-endian 20 AC and little-endian AC 20 both give
  // 0x20AC.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  std::string utf8 = Utf16ToUtf8(units);
  if (bytes.size() % 2) utf8 += kReplacementCharacter;
  return utf8;
}

std::string SingleByteToUtf8(std::string_view bytes, bool userDefined) {
  std::string utf8;
  utf8.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // x-user-defined puts the upper half at U+F780 to U+F7FF: 0xE9 becomes 0xF780 + 0x69 = U+F7E9.
    // In Windows-1252, 0x80 becomes U+20AC.
    if (byte < 0x80)
      utf8 += c;
    else
      AppendUtf8(&utf8, userDefined ? 0xF780 + byte - 0x80 : Windows1252Character(byte));
  }
  return utf8;
}

// The bytes decoded by the C library; false when it does not know the encoding.
bool LibraryToUtf8(std::string_view bytes, std::string_view encoding, std::string& utf8) {
  std::string name(encoding);
  for (const EncodingLabel& known : kLibraryNames)
    if (known.label == encoding) name = known.encoding;
  const iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  utf8.clear();
  utf8.reserve(bytes.size() + bytes.size() / 2);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  // iconv itself advances in and inLeft. E2BIG only says that the buffer is full, so the next
  // round goes on with it emptied.
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    const int error = done == static_cast<size_t>(-1) ? errno : 0;
    utf8.append(buffer, static_cast<size_t>(out - buffer));
    if (error == EILSEQ) {  // a byte that begins no character of the encoding
      utf8 += kReplacementCharacter;
      // Skipping a single byte lets decoding resume at the next one, which may begin a valid
      // character, and keeps the loop moving.
      ++in;
      --inLeft;
    } else if (error == EINVAL) {  // a character cut by the end of the page
      utf8 += kReplacementCharacter;
      break;
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  iconv_close(converter);
  return true;
}

}  // namespace

std::string DeclaredEncodingLabel(std::string_view page) {
  const std::string_view bytes = page.substr(0, kPrescanBytes);
  const size_t n = bytes.size();
  size_t at = 0;
  while (at < n) {
    if (bytes.compare(at, 4, "<!--") == 0) {
      // The search starts at the opening's own dashes, so "<!-->" is a complete comment: from 0,
      // the close is found at 2 and the scan resumes at 5.
      const size_t close = bytes.find("-->", at + 2);
      if (close == std::string_view::npos) return {};
      at = close + 3;
      continue;
    }
    // The character after the name must be a blank or "/", so that "<metadata" is not taken for a
    // meta element.
    if (StartsWithNoCase(bytes, at, "<meta") && at + 5 < n &&
        (IsWhitespace(bytes[at + 5]) || bytes[at + 5] == '/')) {
      at += 5;
      const std::string label = MetaLabel(bytes, &at);
      if (!label.empty()) return label;
      // MetaLabel stopped at the ">" or the end; a later meta element may still declare a label.
      ++at;
      continue;
    }
    const bool tag = bytes[at] == '<' && at + 1 < n &&
                     (IsLetter(bytes[at + 1]) ||
                      (bytes[at + 1] == '/' && at + 2 < n && IsLetter(bytes[at + 2])));
    if (tag) {
      while (at < n && !IsWhitespace(bytes[at]) && bytes[at] != '>') ++at;
      PrescanAttribute ignored;
      // Reading the attributes one by one keeps a ">" inside a quoted value from ending the tag,
      // and a "<meta" inside one from being taken for an element.
      while (NextAttribute(bytes, &at, &ignored)) {
      }
      ++at;
      continue;
    }
    if (bytes[at] == '<' && at + 1 < n &&
        (bytes[at + 1] == '!' || bytes[at + 1] == '/' || bytes[at + 1] == '?')) {
      const size_t close = bytes.find('>', at + 2);
      if (close == std::string_view::npos) return {};
      at = close + 1;
      continue;
    }
    ++at;
  }
  return {};
}

std::string_view EncodingOfLabel(std::string_view label) {
  const std::string key = ToLowerAscii(TrimmedWhitespace(label));
  const auto* end = std::end(kEncodingLabels);
  const auto* found = std::lower_bound(
      std::begin(kEncodingLabels), end, key,
      [](const EncodingLabel& entry, const std::string& k) { return entry.label < k; });
  // An unknown label lands on a neighbouring entry or the end, hence the second comparison. The
  // result views the table, not the local key.
  return found != end && found->label == key ? found->encoding : std::string_view();
}

// The result views either page or decoded, so both must outlive it unchanged. Where page itself is
// returned, decoded keeps its former content.
std::string_view PageTextUtf8(std::string_view page, std::string& decoded) {
  // A mark outranks any declared label. substr stops at the end of the page, so a shorter page
  // simply compares unequal.
  if (page.substr(0, 3) == "\xEF\xBB\xBF") return page.substr(3);
  if (page.substr(0, 2) == "\xFE\xFF" || page.substr(0, 2) == "\xFF\xFE") {
    decoded = Utf16BytesToUtf8(page.substr(2), page[0] == '\xFE');
    return decoded;
  }
  const std::string_view encoding = EncodingOfLabel(DeclaredEncodingLabel(page));
  if (encoding == "replacement") {
    decoded = kReplacementCharacter;
    return decoded;
  }
  // A page that declares UTF-16 was read as ASCII to find the declaration: it is UTF-8.
  if (encoding.empty() || encoding == "utf-8" || encoding.substr(0, 6) == "utf-16") return page;
  // Every other encoding keeps ASCII bytes as ASCII characters, but ISO-2022-JP, whose escape
  // character (an ASCII byte) changes what the following bytes are.
  if (IsAscii(page) && (encoding != "iso-2022-jp" || page.find('\x1B') == std::string_view::npos))
    return page;
  if (encoding == "windows-1252" || encoding == "x-user-defined")
    decoded = SingleByteToUtf8(page, encoding == "x-user-defined");
  else if (!LibraryToUtf8(page, encoding, decoded))
    return page;
  return decoded;
}
