/*
 * Picks pieces out of raw XML by scanning forward, without building a tree. NextTag moves a
 * position through the text and sets it to -1 at the end, which stops the loops in ElementTag and
 * ElementContent; both compare names through NameOfKey. AttributeValue decodes references itself,
 * while ElementContent returns raw text that its caller must decode.
 */
#include "admin/shared/PropsText.h"

#include <cctype>

#include "platform/base/unicode.h"

namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':' ||
         c == '_';
}

// A numeric reference's code point at text[at] (after "&#"); its length through ';' in *length.
bool ReadNumericReference(std::string_view text, size_t at, char32_t* codePoint, size_t* length) {
  const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
  size_t i = at + (hex ? 1 : 0);
  const size_t digits = i;
  uint32_t value = 0;
  while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                 : std::isdigit(static_cast<unsigned char>(text[i])))) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    value = value * (hex ? 16 : 10) + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    // 0x110000 * 16 + 15 still fits in 32 bits, so a long run of digits cannot wrap round to a
    // valid code point.
    if (value > 0x10FFFF) value = 0x110000;  // kept above the range while digits go on
    ++i;
  }
  // Without digits or the closing ';' this is no reference, and DecodeXmlText leaves the '&' in
  // place.
  if (i == digits || i >= text.size() || text[i] != ';') return false;
  // Zero, surrogates and values past 0x10FFFF still count as references but decode to U+FFFD.
  const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  *codePoint = valid ? static_cast<char32_t>(value) : U'\uFFFD';
  *length = i + 1 - (at - 2);
  return true;
}

}  // namespace

int FindSkippingComments(std::string_view text, std::string_view needle, int start) {
  if (start < 0) return -1;
  size_t at = static_cast<size_t>(start);
  while (at <= text.size()) {
    const size_t found = text.find(needle, at);
    const size_t comment = text.find(kCommentOpen, at);
    if (found == std::string_view::npos) return -1;
    // The comparison must be strict: when the needle is "<", a comment's own "<" is found at the
    // same index and has to be skipped. In "<!--a--><b>" both are at 0, the search resumes at 8,
    // and 8 is returned.
    if (comment == std::string_view::npos || found < comment) return static_cast<int>(found);
    const size_t close = text.find(kCommentClose, comment + kCommentOpen.size());
    // An unclosed comment hides the rest of the text.
    if (close == std::string_view::npos) return -1;
    at = close + kCommentClose.size();
  }
  return -1;
}

std::string NextTag(std::string_view text, int& position) {
  const int open = FindSkippingComments(text, "<", position);
  if (open < 0) {
    position = -1;
    return {};
  }
  const size_t close = text.find('>', static_cast<size_t>(open));
  if (close == std::string_view::npos) {
    position = -1;
    return {};
  }
  position = static_cast<int>(close + 1);
  return std::string(text.substr(static_cast<size_t>(open), close + 1 - static_cast<size_t>(open)));
}

std::string ElementTag(std::string_view text, std::string_view name) {
  int position = 0;
  while (position >= 0) {
    std::string tag = NextTag(text, position);
    // End tags are ruled out here because NameOfKey gives the same name for "<a>" and "</a>".
    if (tag.size() > 1 && tag[1] != '/' && NameOfKey(tag) == name) return tag;
  }
  return {};
}

std::string ElementContent(std::string_view text, std::string_view name) {
  int position = 0;
  int contentStart = -1;
  while (position >= 0) {
    const std::string tag = NextTag(text, position);
    if (tag.empty() || NameOfKey(tag) != name) continue;
    if (contentStart < 0) {
      // A self-closing tag has no content, so the search goes on to a later element of that name.
      if (tag[1] != '/' && tag[tag.size() - 2] != '/') contentStart = position;
    } else if (tag[1] == '/') {
      // The position is already past the end tag, so its length is taken off again. In "<a>hi</a>"
      // the content starts at 3, the position is 9 and the tag has 4 characters, which gives 3 to
      // 5, "hi".
      const size_t end = static_cast<size_t>(position) - tag.size();
      return std::string(
          text.substr(static_cast<size_t>(contentStart), end - static_cast<size_t>(contentStart)));
    }
  }
  return {};
}

bool HasAttribute(std::string_view tag, std::string_view name) {
  return !name.empty() && tag.find(std::string(name) + "=") != std::string_view::npos;
}

std::string AttributeValue(std::string_view tag, std::string_view name) {
  const std::string opening = std::string(name) + "=\"";
  const size_t at = tag.find(opening);
  // An absent attribute and an empty one both give an empty string; HasAttribute tells them apart.
  if (name.empty() || at == std::string_view::npos) return {};
  const size_t start = at + opening.size();
  const size_t end = tag.find('"', start);
  if (end == std::string_view::npos) return {};
  return DecodeXmlText(tag.substr(start, end - start));
}

std::string NameToken(std::string_view text, int& position) {
  if (position < 0) return {};
  size_t at = static_cast<size_t>(position);
  while (at < text.size() && !std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
  if (at >= text.size()) {
    position = -1;
    return {};
  }
  const size_t start = at;
  while (at < text.size() && IsNameChar(text[at])) ++at;
  position = static_cast<int>(at);
  return std::string(text.substr(start, at - start));
}

std::string NameOfKey(std::string_view key) {
  int position = 0;
  return NameToken(key, position);
}

// Works in one pass and never rescans its output, so "&amp;lt;" becomes "&lt;" and not "<".
std::string DecodeXmlText(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool replaced = false;
    for (const auto& [name, c] : kNamed) {
      if (text.substr(i, name.size()) == name) {
        out += c;
        i += name.size();
        replaced = true;
        break;
      }
    }
    char32_t codePoint = 0;
    size_t length = 0;
    if (!replaced && i + 1 < text.size() && text[i + 1] == '#' &&
        ReadNumericReference(text, i + 2, &codePoint, &length)) {
      AppendUtf8(&out, codePoint);
      i += length;
      replaced = true;
    }
    // An '&' that starts no known reference is copied like any other character, which also keeps
    // the loop moving.
    if (!replaced) out += text[i++];
  }
  return out;
}
