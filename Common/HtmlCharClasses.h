// The character classes of the HTML tokenizer, as the HTML tokenization rules define them. Letters
// and digits are ASCII only: bytes of 0x80 and above are neither.
#pragma once

#include <string_view>

inline bool IsLetter(char c) {
  const char lower = static_cast<char>(c | 0x20);
  return lower >= 'a' && lower <= 'z';
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) {
  const char lower = static_cast<char>(c | 0x20);
  return IsDigit(c) || (lower >= 'a' && lower <= 'f');
}
// HTML's whitespace: space, tab, line feed, form feed, and carriage return (which a browser reads
// as a line feed). A vertical tab is not whitespace.
inline bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
// A character that continues the name of a character reference after its first one.
inline bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '-'; }
// Characters that end a tag name: whitespace, "/" and ">".
inline bool EndsTagName(char c) { return IsWhitespace(c) || c == '/' || c == '>'; }
// Characters that end an attribute name after its first character: those and "=".
inline bool EndsAttributeName(char c) { return EndsTagName(c) || c == '='; }
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }
// The text without its leading and trailing whitespace.
inline std::string_view TrimmedWhitespace(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsWhitespace(text[begin])) ++begin;
  while (end > begin && IsWhitespace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}
