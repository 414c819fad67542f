#include "store/CoreKinds/UniversalPath.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace corekinds {

std::string UniversalPath(std::string_view path) {
  if (path.empty()) return {};
  std::string full;
  if (path.front() != '/') {
    std::error_code error;
    full = std::filesystem::current_path(error).string();
    // Without a current folder the path is kept relative, still normalised.
    if (error) full.clear();
    full += '/';
  }
  full += path;
  const bool absolute = full.front() == '/';

  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    size_t end = rest.find('/');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);  // a relative path keeps the ".." it cannot resolve
      }
      continue;  // ".." of the root is the root
    }
    parts.push_back(part);
  }

  std::string normal;
  for (std::string_view part : parts) {
    if (!normal.empty() || absolute) normal += '/';
    normal += part;
  }
  if (normal.empty()) normal.push_back(absolute ? '/' : '.');
  return normal;
}

}  // namespace corekinds
