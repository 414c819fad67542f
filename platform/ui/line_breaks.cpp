#include "platform/ui/line_breaks.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/base/unicode.h"

namespace {

// The blanks of the formatter and of plain text: ASCII white space.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Where each grapheme cluster of the UTF-8 text starts, ascending, then the text's size. A
// malformed byte is a character of its own (U+FFFD), as the text's readers take it.
std::vector<size_t> GraphemeStarts(std::string_view text) {
  if (text.empty()) return {0};
  QString utf16;
  std::vector<size_t> byteOf;  // for each UTF-16 unit, where its character starts
  utf16.reserve(static_cast<qsizetype>(text.size()));
  byteOf.reserve(text.size() + 1);
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = NextCodePoint(text, &pos);
    if (c > 0xFFFF) {
      utf16 += QChar(QChar::highSurrogate(c));
      utf16 += QChar(QChar::lowSurrogate(c));
      byteOf.insert(byteOf.end(), 2, start);
    } else {
      utf16 += QChar(static_cast<char16_t>(c));
      byteOf.push_back(start);
    }
  }
  byteOf.push_back(text.size());
  std::vector<size_t> starts{0};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, utf16);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
    starts.push_back(byteOf[static_cast<size_t>(at)]);
  if (starts.back() != text.size()) starts.push_back(text.size());
  return starts;
}

}  // namespace

std::vector<size_t> BreaksInLongRuns(std::string_view text, size_t longest,
                                     SeparatorBreaks separators, const std::vector<size_t>& cuts) {
  const std::vector<size_t> starts = GraphemeStarts(text);
  const size_t count = starts.size() - 1;
  auto characterOf = [&](size_t i) { return text.substr(starts[i], starts[i + 1] - starts[i]); };
  auto isBlank = [&](size_t i) {
    const std::string_view c = characterOf(i);
    return std::any_of(c.begin(), c.end(), IsBlank);
  };
  auto isSeparator = [&](size_t i) {
    const std::string_view c = characterOf(i);
    return c == "/" || c == "\\";
  };
  // Whether a cut lies after the start of character i - 1, up to the start of character i.
  auto cutBefore = [&](size_t i) {
    const auto cut = std::upper_bound(cuts.begin(), cuts.end(), starts[i - 1]);
    return cut != cuts.end() && *cut <= starts[i];
  };

  std::vector<size_t> breaks;
  size_t i = 0;
  while (i < count) {
    if (isBlank(i)) {
      ++i;
      continue;
    }
    // A piece: from here up to a blank or a cut, or up to the place after a separator that is
    // neither the first nor the last character of its run ("/home" keeps its "/").
    const size_t first = i;
    std::vector<size_t> inside;  // where each character of the piece after its first starts
    bool afterSeparator = false;
    for (; i < count && !isBlank(i); ++i) {
      if (i > first) {
        if (cutBefore(i)) break;
        if (isSeparator(i - 1) && i - first >= 2) {
          afterSeparator = true;
          break;
        }
        inside.push_back(starts[i]);
      }
    }
    if (i - first > longest) breaks.insert(breaks.end(), inside.begin(), inside.end());
    if (afterSeparator && separators == SeparatorBreaks::kListed) breaks.push_back(starts[i]);
  }
  return breaks;
}
