// The flag file "CreateIncomplete" in a database folder: present from the start of population
// until it ends successfully, so that a population that failed or was interrupted is run again
// instead of leaving a database that looks ready.
#pragma once

#include <string>

namespace tamsel::setup {

// Creates the empty flag file; false when it cannot be made.
bool SetCreateIncomplete(const std::string& databaseFolder);
// Removes the flag; false when it is still there afterwards.
bool ClearCreateIncomplete(const std::string& databaseFolder);
bool IsCreateIncomplete(const std::string& databaseFolder);

}  // namespace tamsel::setup
