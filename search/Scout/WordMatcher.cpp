/*
 * Splits a text at blanks and tests each piece against the search words, first as written, then
 * with its punctuation turned into blanks. CountHits calls itself on the cleaned piece, so one
 * piece can give several hits. The search words must already be in lower case, since only the
 * text's side is lowered here.
 */
#include "search/Scout/WordMatcher.h"

#include "platform/base/unicode.h"

namespace {

bool IsAsciiSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasUpperAscii(std::string_view word) {
  for (char c : word)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

bool IsPlainAscii(std::string_view word) {
  for (char c : word)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string_view TrimAsciiSpace(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

bool WordMatcher::IsSearchWord(std::string_view word) const {
  // Most words are ASCII already in lower case: compared as they are, without a copy.
  if (IsPlainAscii(word) && !HasUpperAscii(word)) {
    for (const std::string& searched : words_)
      if (searched == word) return true;
    return false;
  }
  const std::string lower = ToLowerUtf8(word);
  for (const std::string& searched : words_)
    if (searched == lower) return true;
  return false;
}

int WordMatcher::CountHits(std::string_view text) const {
  int hits = 0;
  size_t pos = 0;
  while (pos < text.size() && !Stopped()) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const size_t blank = text.find(' ', pos);
    const size_t end = blank == std::string_view::npos ? text.size() : blank;
    const std::string_view word = TrimAsciiSpace(text.substr(pos, end - pos));
    // Moves past the blank before the continues below, so each round advances.
    pos = blank == std::string_view::npos ? text.size() : blank + 1;
    if (word.empty()) continue;
    // A piece that matches as written counts once and is not split, so the search word "e-mail"
    // can still be found.
    if (IsSearchWord(word)) {
      ++hits;
      continue;
    }
    // Cleaned from its last character to its first; a stop leaves the word as it was.
    std::string cleaned(word);
    bool replaced = false;
    bool stopped = false;
    for (size_t i = cleaned.size(); i-- > 0;) {
      if (Stopped()) {
        stopped = true;
        break;
      }
      const unsigned char c = static_cast<unsigned char>(cleaned[i]);
      const bool kept = IsAsciiSpace(c) || IsAsciiLetterOrDigit(c) || (c >= 128 && c <= 254);
      if (!kept) {
        cleaned[i] = ' ';
        replaced = true;
      }
    }
    // Without a replacement the recursion would test the same word forever. A cleaned word holds
    // nothing more to replace, so the recursion goes one level deep.
    if (stopped || !replaced) continue;
    // For the search word "pear", the piece "pear/apple-pear" becomes "pear apple pear" and adds
    // 2.
    hits += CountHits(TrimAsciiSpace(cleaned));
  }
  return hits;
}
