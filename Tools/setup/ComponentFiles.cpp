/*
 * Collects an installation's shared libraries by walking one folder, without descending into
 * subfolders, and sorts them because a directory is read in no fixed order.
 */
#include "Tools/setup/ComponentFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tamsel::setup {

std::vector<std::string> ComponentFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // The last extension decides: "a.so" is taken, "a.so.1" is not.
    if (it->path().extension() == ".so" && it->is_regular_file(error))
      paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace tamsel::setup
