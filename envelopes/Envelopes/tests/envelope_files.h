// File helpers of the envelope tests: writing and reading small files, and listing a tree.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/files.h"

namespace envelopetest {

// Writes the file, making its folders.
inline void Put(const std::string& path, const std::string& bytes) {
  CreateDirectories(std::filesystem::path(path).parent_path().string());
  WriteFileAtomically(path, bytes);
}

// The file's bytes; "<missing>" when it cannot be read.
inline std::string Read(const std::string& path) {
  return ReadWholeFile(path).value_or("<missing>");
}

// Every entry below the folder, relative to it, folders with a trailing '/', sorted; links are
// listed, not followed. Empty when the folder does not exist.
inline std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return names;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    std::string name = std::filesystem::relative(it->path(), folder, error).string();
    if (it->is_directory(error) && !it->is_symlink(error)) name += '/';
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace envelopetest
