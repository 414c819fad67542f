// WordMatcher: counts how often the search words occur in a text, as the search engine compares
// names, descriptions and clipping texts. The text's words are what lies between blanks, white
// space trimmed; a word counts when its lower case (UTF-8) equals a search word. A word that
// equals none is cleaned, every character that is neither white space nor an ASCII letter or
// digit becoming a blank (bytes 128 to 254, the parts of UTF-8 letters, stay), and when that
// changed it, its parts are matched as a text of their own: "(Clips," finds "clips", "e-mail" is
// "e" and "mail". The stop flag is tested before every word and every character cleaned.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class WordMatcher {
 public:
  // The words and the flag must outlive the matcher; the flag may be NULL.
  WordMatcher(const std::vector<std::string>& words, const std::atomic<uint8_t>* stop)
      : words_(words), stop_(stop) {}

  // The number of hits of the search words in the text.
  int CountHits(std::string_view text) const;

 private:
  bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }
  bool IsSearchWord(std::string_view word) const;

  const std::vector<std::string>& words_;
  const std::atomic<uint8_t>* stop_;
};

// ASCII white space trimmed from both ends.
std::string_view TrimAsciiSpace(std::string_view text);
