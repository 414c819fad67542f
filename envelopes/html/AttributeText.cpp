#include "envelopes/html/AttributeText.h"

#include <cstdint>

#include "envelopes/html/CharClasses.h"
#include "envelopes/html/NamedEntityTable.h"
#include "platform/base/unicode.h"

namespace {

// HTML's names for characters that can hide or make the scheme of an address.
std::string_view UrlEntity(std::string_view name) {
  if (name == "colon") return ":";
  if (name == "Tab") return "\t";
  if (name == "NewLine") return "\n";
  if (name == "plus") return "+";
  if (name == "period") return ".";
  return {};
}

// Decodes the reference at text[at] ("&"); returns the length read, 0 when it is kept as written.
size_t DecodeReference(std::string_view text, size_t at, std::string& out) {
  size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digitsStart = i;
    uint32_t code = 0;
    while (i < text.size() && (hex ? IsHexDigit(text[i]) : IsDigit(text[i]))) {
      const char c = text[i];
      const uint32_t digit = IsDigit(c) ? static_cast<uint32_t>(c - '0')
                                        : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
      code = code > 0x10FFFF ? code : code * (hex ? 16 : 10) + digit;
      ++i;
    }
    if (i == digitsStart) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    // NUL, like surrogates and numbers beyond Unicode, reads as U+FFFD.
    AppendUtf8(&out, code == 0 ? 0xFFFD : static_cast<char32_t>(code));
    return i - at;
  }
  const size_t nameStart = i;
  while (i < text.size() && (IsLetter(text[i]) || IsDigit(text[i]))) ++i;
  const std::string_view name = text.substr(nameStart, i - nameStart);
  if (name.empty()) return 0;
  const bool terminated = i < text.size() && text[i] == ';';
  if (!terminated && i < text.size() && text[i] == '=') return 0;
  std::string_view decoded;
  if (const NamedEntity* entity = FindNamedEntity(name))
    decoded = entity->text;
  else if (terminated)
    decoded = UrlEntity(name);
  if (decoded.empty()) return 0;
  out += decoded;
  return i - at + (terminated ? 1 : 0);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != prefix[i]) return false;
  return true;
}

}  // namespace

bool FitsUnquoted(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (IsWhitespace(c) || c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' || c == '`' ||
        c == '&')
      return false;
  return true;
}

bool HasAngleBracket(std::string_view text) {
  return text.find_first_of("<>") != std::string_view::npos;
}

std::string AngleBracketsEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  return escaped;
}

std::string DecodeAttributeValue(std::string_view written) {
  std::string out;
  out.reserve(written.size());
  for (size_t i = 0; i < written.size();) {
    if (written[i] == '&') {
      if (size_t length = DecodeReference(written, i, out)) {
        i += length;
        continue;
      }
    }
    out += written[i++];
  }
  return out;
}

bool IsScriptUrl(std::string_view decoded) {
  std::string url;
  for (char c : decoded)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  size_t start = 0;
  while (start < url.size() && static_cast<unsigned char>(url[start]) <= 0x20) ++start;
  const std::string_view rest = std::string_view(url).substr(start);
  return StartsWithNoCase(rest, "javascript:") || StartsWithNoCase(rest, "vbscript:");
}

bool IsCopyableSource(std::string_view decoded) {
  size_t start = 0;
  while (start < decoded.size() && static_cast<unsigned char>(decoded[start]) <= 0x20) ++start;
  const std::string_view rest = decoded.substr(start);
  return !rest.empty() && !IsScriptUrl(decoded) && !StartsWithNoCase(rest, "data:");
}
