// The database files of a database folder, as the management dialog counts them: the object files
// ("*.lin") directly in the folder, their number and their sizes summed in 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct DatabaseFiles {
  uint64_t count = 0;
  uint64_t bytes = 0;
};

// Regular files whose names end in ".lin" (subfolders, links and other files are not counted);
// nothing when the folder cannot be read.
std::optional<DatabaseFiles> CountDatabaseFiles(const std::string& folder);
