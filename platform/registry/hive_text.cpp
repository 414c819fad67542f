/*
 * Turns a hive into its text form and back. FormatHive writes the header, one section for each key
 * with a line per value, and the end marker. ParseHive works in reverse: ParseLines cuts the text
 * into lines, checks the first and last before looking at those between, and hands value lines to
 * ParseValueLine. The readers report failure by returning false with a reason in `problem`, to
 * which ParseLines adds the line number. The two directions have to agree, so a change to how a
 * value is written needs its counterpart in the reader.
 */
#include "platform/registry/hive_text.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::string_view kHeader = "Tamsel Registry Hive, version 1";
// Tells a hive of another version from a file that is no hive at all, so that the two get
// different messages.
constexpr std::string_view kHeaderPrefix = "Tamsel Registry Hive, version ";
constexpr std::string_view kEndMarker = "End of Tamsel Registry Hive";
constexpr char kHexDigits[] = "0123456789abcdef";

constexpr DWORD kTypeSz = 1, kTypeExpandSz = 2, kTypeBinary = 3, kTypeDword = 4, kTypeMultiSz = 7;

// Escapes control characters so that a string stays on one line, which the parser relies on when
// it splits at '\n'. The loop variable is unsigned so that bytes from 0x80 up are not taken for
// values below 0x20; they are written as they are. A byte 0x1F comes out as \x1f.
void AppendQuoted(std::string& out, std::string_view bytes) {
  out += '"';
  for (unsigned char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\0':
        out += "\\0";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHexDigits[c >> 4];
          out += kHexDigits[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Bytes 01 FF become "01,ff"; no bytes give an empty text, which ReadHexBytes accepts as no data.
void AppendHexBytes(std::string& out, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    auto c = static_cast<unsigned char>(bytes[i]);
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
}

void AppendValue(std::string& out, const std::string& name, const RegValue& value) {
  // The default value has an empty name and gets a bare @. A value really named "@" is written in
  // quotes, so the two cannot be confused.
  if (name.empty())
    out += '@';
  else
    AppendQuoted(out, name);
  out += '=';
  switch (value.type) {
    case kTypeSz:
      out += "sz:";
      AppendQuoted(out, value.data);
      break;
    case kTypeExpandSz:
      out += "expand:";
      AppendQuoted(out, value.data);
      break;
    case kTypeMultiSz:
      out += "multi:";
      AppendQuoted(out, value.data);
      break;
    case kTypeDword:
      if (value.data.size() == 4) {
        DWORD n = 0;
        // The data is little-endian, so the loop starts at the last byte: 2A 01 00 00 gives 0x12A,
        // written as dword:0000012a.
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(value.data[i]);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(n));
        out += "dword:";
        out += digits;
        break;
      }
      // A dword whose data is not four bytes long keeps its exact bytes by going out as hex: type
      // 4 with bytes 01 00 becomes hex(4):01,00.
      [[fallthrough]];
    default:
      if (value.type == kTypeBinary) {
        out += "hex:";
      } else {
        char tag[24];
        std::snprintf(tag, sizeof tag, "hex(%x):", static_cast<unsigned>(value.type));
        out += tag;
      }
      AppendHexBytes(out, value.data);
  }
  out += '\n';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at the start of `s` and moves `s` past it.
bool ReadQuoted(std::string_view& s, std::string* out, std::string* problem) {
  // The failure returns here use the comma operator: the message is assigned first, then false is
  // returned.
  if (s.empty() || s[0] != '"') return *problem = "a quoted string was expected", false;
  size_t i = 1;
  for (;;) {
    if (i >= s.size()) return *problem = "a string is not closed", false;
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '"') break;
    if (c < 0x20 || c == 0x7F) return *problem = "a control character is not escaped", false;
    if (c != '\\') {
      out->push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A backslash as the last character has nothing to escape; without this check the next read
    // would run past the end.
    if (i + 1 >= s.size()) return *problem = "a string is not closed", false;
    char e = s[i + 1];
    // Now `i` is just past the escape letter, where the two digits of \x begin.
    i += 2;
    switch (e) {
      case '\\':
        out->push_back('\\');
        break;
      case '"':
        out->push_back('"');
        break;
      case '0':
        out->push_back('\0');
        break;
      case 'n':
        out->push_back('\n');
        break;
      case 'r':
        out->push_back('\r');
        break;
      case 't':
        out->push_back('\t');
        break;
      case 'x': {
        // The bounds check covers both digits, and the second is read only when the first was
        // valid. For \x1f this gives 1 * 16 + 15 = 31.
        int hi = i + 1 < s.size() ? HexDigit(s[i]) : -1;
        int lo = hi >= 0 ? HexDigit(s[i + 1]) : -1;
        if (lo < 0) return *problem = "\\x needs two hex digits", false;
        out->push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        break;
      }
      default:
        return *problem = std::string("unknown escape \\") + e, false;
    }
  }
  // `i` stands on the closing quote. Whatever follows is left in `s` for the caller: the '=' after
  // a name, or nothing after string data.
  s.remove_prefix(i + 1);
  return true;
}

// Each step covers two digits and a comma. In "01,ff" the steps start at 0 and 3, and the last has
// no comma after it; in "01," the comma is the final character and the text is refused.
bool ReadHexBytes(std::string_view s, std::string* out, std::string* problem) {
  for (size_t i = 0; i < s.size(); i += 3) {
    int hi = HexDigit(s[i]);
    int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0 || (i + 2 < s.size() && s[i + 2] != ','))
      return *problem = "bad hex bytes", false;
    if (i + 2 == s.size() - 1) return *problem = "bad hex bytes", false;  // trailing comma
    out->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

// At most eight digits are taken, so the shifts cannot push bits out of a 32-bit number. After a
// failure `*n` may hold a partial result.
bool ReadHexNumber(std::string_view s, DWORD* n) {
  if (s.empty() || s.size() > 8) return false;
  *n = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    *n = (*n << 4) | static_cast<DWORD>(d);
  }
  return true;
}

// Expects `name` and `value->data` to be empty on entry, since the readers append to them and the
// default value leaves `name` untouched.
bool ParseValueLine(std::string_view line, std::string* name, RegValue* value,
                    std::string* problem) {
  if (line.substr(0, 2) == "@=") {
    // Only the @ is removed, so that both kinds of name go through the same check for '=' below.
    line.remove_prefix(1);
  } else if (!ReadQuoted(line, name, problem)) {
    return false;
  } else if (name->empty()) {
    return *problem = "the default value is written @", false;
  }
  if (line.empty() || line[0] != '=') return *problem = "'=' was expected after the name", false;
  line.remove_prefix(1);
  // The first colon ends the type tag; later ones, as in sz:"C:\\x", belong to the data.
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return *problem = "the value has no type", false;
  std::string_view tag = line.substr(0, colon);
  std::string_view rest = line.substr(colon + 1);
  if (tag == "sz" || tag == "expand" || tag == "multi") {
    value->type = tag == "sz" ? kTypeSz : tag == "expand" ? kTypeExpandSz : kTypeMultiSz;
    if (!ReadQuoted(rest, &value->data, problem)) return false;
    if (!rest.empty()) return *problem = "text follows the string", false;
    return true;
  }
  if (tag == "dword") {
    DWORD n;
    if (rest.size() != 8 || !ReadHexNumber(rest, &n))
      return *problem = "a dword needs eight hex digits", false;
    value->type = kTypeDword;
    // Stores the low byte first, the reverse of AppendValue: 0000012a becomes 2A 01 00 00.
    for (int i = 0; i < 4; ++i) value->data.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return true;
  }
  if (tag == "hex") {
    value->type = kTypeBinary;
  } else if (tag.size() > 5 && tag.substr(0, 4) == "hex(" && tag.back() == ')') {
    if (!ReadHexNumber(tag.substr(4, tag.size() - 5), &value->type))
      return *problem = "bad type number", false;
  } else {
    return *problem = "unknown value type '" + std::string(tag) + "'", false;
  }
  return ReadHexBytes(rest, &value->data, problem);
}

bool ParseLines(std::string_view text, Hive* hive, std::string* problem) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // Even the last line must end in a newline, so a file that lost only its final byte is
    // refused.
    if (end == std::string_view::npos) return *problem = "the file is cut short", false;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty()) return *problem = "the file is empty", false;
  if (lines[0] != kHeader) {
    if (lines[0].substr(0, kHeaderPrefix.size()) == kHeaderPrefix)
      return *problem = "unknown format version", false;
    return *problem = "not a registry hive", false;
  }
  // A file holding the header alone fails here too, because its last line is then the header.
  if (lines.back() != kEndMarker) return *problem = "the file is cut short", false;
  // The key that value lines go to; null until the first key line.
  RegValues* key = nullptr;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::string where = "line " + std::to_string(i + 1) + ": ";
    if (line.empty()) continue;
    if (line[0] == '[') {
      if (line.back() != ']') return *problem = where + "a key line must end with ']'", false;
      std::string_view path = line.substr(1, line.size() - 2);
      if (!path.empty()) {
        std::vector<std::string> names = SplitKeyPath(path);
        // A path must split into exactly one name more than it has separators: A\B has one
        // separator and two names. Any other count means that the split and the text disagree.
        size_t separators = 0;
        for (char c : path) separators += c == '\\';
        bool valid = names.size() == separators + 1;
        for (const std::string& n : names) valid = valid && IsValidKeyName(n);
        if (!valid) return *problem = where + "bad key path", false;
      }
      key = &hive->Create(path);
      continue;
    }
    if (!key) return *problem = where + "a value comes before any key", false;
    std::string name;
    RegValue value;
    std::string why;
    if (!ParseValueLine(line, &name, &value, &why)) return *problem = where + why, false;
    // emplace does not replace an existing entry, so a repeated name is noticed instead of one
    // value silently winning.
    if (!key->emplace(std::move(name), std::move(value)).second)
      return *problem = where + "the value is given twice", false;
  }
  return true;
}

}  // namespace

std::string FormatHive(const Hive& hive) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [path, values] : hive.keys()) {
    // The root needs no section unless it has values. Other keys are written even when empty,
    // since the section is what records that they exist.
    if (path.empty() && values.empty()) continue;
    out += "\n[";
    out += path;
    out += "]\n";
    for (const auto& [name, value] : values) AppendValue(out, name, value);
  }
  out += '\n';
  out += kEndMarker;
  out += '\n';
  return out;
}

std::optional<Hive> ParseHive(std::string_view text, std::string* problem) {
  Hive hive;
  // On failure the partly filled hive is dropped here and never reaches the caller.
  if (!ParseLines(text, &hive, problem)) return std::nullopt;
  return hive;
}
