/*
 * Counts the regular files directly inside a folder whose names end in ".lin" and adds up their
 * sizes, leaving out symbolic links; a folder that cannot be opened gives nullopt, not a count of
 * zero.
 */
#include "Tools/StorePanel/DatabaseFiles.h"

#include <filesystem>

std::optional<DatabaseFiles> CountDatabaseFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  DatabaseFiles files;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return std::nullopt;
    const std::string name = it->path().filename().string();
    // The length test comes first, since size() - 4 would wrap around for a shorter name.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".lin") != 0) continue;
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const uintmax_t size = it->file_size(error);
    if (error) continue;
    ++files.count;
    files.bytes += size;
  }
  return files;
}
