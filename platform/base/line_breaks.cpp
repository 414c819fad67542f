#include "platform/base/line_breaks.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::vector<size_t> BreaksInLongRuns(std::string_view text, size_t longest,
                                     SeparatorBreaks separators) {
  std::vector<size_t> breaks;
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    // A piece: from here up to a blank, or up to the place after a separator that is neither the
    // first nor the last character of its run ("/home" keeps its "/").
    const size_t start = i;
    size_t characters = 0;
    std::vector<size_t> inside;  // where each character of the piece after its first starts
    for (; i < text.size() && !IsBlank(text[i]); ++i) {
      if (!StartsCharacter(text[i])) continue;
      if (i > start && IsSeparator(text[i - 1]) && characters >= 2) break;
      if (i > start) inside.push_back(i);
      ++characters;
    }
    if (characters > longest) breaks.insert(breaks.end(), inside.begin(), inside.end());
    const bool afterSeparator = i < text.size() && !IsBlank(text[i]);
    if (afterSeparator && separators == SeparatorBreaks::kListed) breaks.push_back(i);
  }
  return breaks;
}
