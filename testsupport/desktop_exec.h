// The command of a desktop entry, as a desktop starts it: the words of its Exec line.
#pragma once

#include <string>
#include <vector>

namespace tamsel::testing {

// The Exec line of a desktop entry as words: quoted words unquoted, the string escapes undone.
inline std::vector<std::string> ExecWords(const std::string& entry) {
  const size_t at = entry.find("\nExec=");
  if (at == std::string::npos) return {};
  std::string line = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
  std::string value;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quoted && c == '\\' && i + 1 < value.size()) {
      word += value[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

}  // namespace tamsel::testing
