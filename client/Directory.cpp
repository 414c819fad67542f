/*
 * Builds the path of a file directly inside a folder, and refuses names that could lead elsewhere.
 */
#include "client/Directory.h"

#include <climits>

#include "Common/ClientExceptions.h"

namespace {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

std::string Directory::PathForFile(std::string_view name) const {
  if (!IsPlainFileName(name)) throw PathManipulationError();
  std::string full = path;
  if (full.empty() || full.back() != '/') full += '/';
  full += name;
  // PATH_MAX includes the ending NUL.
  if (full.size() >= PATH_MAX) throw PathManipulationError();
  return full;
}
