/*
 * Tests and rewrites attribute values as plain text, keeping no state between calls. The script
 * and copy checks expect a value whose references are already decoded, since they compare its
 * literal characters, so DecodeAttributeValue has to run first.
 */
#include "envelopes/html/AttributeText.h"

#include "Common/HtmlCharClasses.h"
#include "Common/HtmlCharRefs.h"
#include "platform/base/unicode.h"

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only the text is lowered, so the prefix must be passed in lower case.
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
  return DecodedCharRefs(written, CharRefPlace::kAttributeValue);
}

bool IsScriptUrl(std::string_view decoded) {
  std::string url;
  // Dropping these first, wherever they stand, lets "java\nscript:" match the prefix below.
  for (char c : decoded)
    if (c != '\t' && c != '\n' && c != '\r') url += c;
  // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and be
  // skipped as blanks.
  size_t start = 0;
  while (start < url.size() && static_cast<unsigned char>(url[start]) <= 0x20) ++start;
  const std::string_view rest = std::string_view(url).substr(start);
  return StartsWithNoCase(rest, "javascript:") || StartsWithNoCase(rest, "vbscript:");
}

bool IsCopyableSource(std::string_view decoded) {
  size_t start = 0;
  while (start < decoded.size() && static_cast<unsigned char>(decoded[start]) <= 0x20) ++start;
  const std::string_view rest = decoded.substr(start);
  // A value of blanks alone leaves nothing here and is refused.
  return !rest.empty() && !IsScriptUrl(decoded) && !StartsWithNoCase(rest, "data:");
}
