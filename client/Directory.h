// Directory: a folder, held as its path.
#pragma once

#include <string>
#include <string_view>

#include "Common/COM/CoTaskString.h"

class Directory {
 public:
  explicit Directory(std::string path) : path(std::move(path)) {}

  // A copy of the folder's path.
  CoTaskString GetPath() const { return CoTaskString(path); }
  // The path of the file of that name in the folder. The name must be one file name: not empty,
  // not "." or "..", without '/', NUL or control characters; otherwise, or when the path would
  // be longer than the system allows, throws PathManipulationError.
  std::string PathForFile(std::string_view name) const;

  std::string path;
};
