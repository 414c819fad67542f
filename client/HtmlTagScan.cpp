#include "client/HtmlTagScan.h"

namespace HtmlTagScan {
namespace {

constexpr size_t npos = std::string_view::npos;

// HTML's white space.
bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool EndsTagName(char c) { return IsWhitespace(c) || c == '/' || c == '>'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the lower-case name stands at `at`, in any case, and a character that ends a tag name
// follows it.
bool NameAt(std::string_view text, size_t at, std::string_view name) {
  if (at + name.size() >= text.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (Lower(text[at + i]) != name[i]) return false;
  return EndsTagName(text[at + name.size()]);
}

}  // namespace

bool StartTagAt(std::string_view text, size_t at, std::string_view name) {
  return at < text.size() && text[at] == '<' && NameAt(text, at + 1, name);
}

size_t TagEnd(std::string_view text, size_t at) {
  const size_t n = text.size();
  size_t i = at + 1;
  while (i < n && !EndsTagName(text[i])) ++i;  // the name ("/" of an end tag: none)
  for (;;) {
    while (i < n && (IsWhitespace(text[i]) || text[i] == '/')) ++i;
    if (i >= n) return npos;
    if (text[i] == '>') return i + 1;
    // An attribute: its name (whose first character may be "="), then perhaps "=" and a value.
    ++i;
    while (i < n && !EndsTagName(text[i]) && text[i] != '=') ++i;
    while (i < n && IsWhitespace(text[i])) ++i;
    if (i >= n) return npos;
    if (text[i] != '=') continue;
    ++i;
    while (i < n && IsWhitespace(text[i])) ++i;
    if (i >= n) return npos;
    if (text[i] == '"' || text[i] == '\'') {
      const size_t close = text.find(text[i], i + 1);
      if (close == npos) return npos;
      i = close + 1;
    } else {
      while (i < n && !IsWhitespace(text[i]) && text[i] != '>') ++i;
    }
  }
}

size_t CommentEnd(std::string_view text, size_t at) {
  // From the "--" of "<!--", so that "<!-->" and "<!--->" end where they stand.
  const size_t close = text.find("-->", at + 2);
  return close == npos ? npos : close + 3;
}

size_t RawTextEnd(std::string_view text, size_t body, std::string_view name) {
  for (size_t i = text.find("</", body); i != npos; i = text.find("</", i + 2))
    if (NameAt(text, i + 2, name)) return TagEnd(text, i);
  return npos;
}

}  // namespace HtmlTagScan
