/*
 * Keeps the state "population not finished" as the mere existence of an empty file, so it outlasts
 * the process that set it.
 */
#include "Tools/setup/CreateIncompleteFlag.h"

#include <cerrno>
#include <cstdio>

#include "platform/base/files.h"

namespace tamsel::setup {

namespace {
std::string FlagPath(const std::string& databaseFolder) {
  return databaseFolder + "/CreateIncomplete";
}
}  // namespace

bool SetCreateIncomplete(const std::string& databaseFolder) {
  return WriteFileAtomically(FlagPath(databaseFolder), "");
}

bool ClearCreateIncomplete(const std::string& databaseFolder) {
  // ENOENT counts as success, so clearing a flag that was not set returns true.
  return std::remove(FlagPath(databaseFolder).c_str()) == 0 || errno == ENOENT;
}

bool IsCreateIncomplete(const std::string& databaseFolder) {
  return PathFileExists(FlagPath(databaseFolder).c_str()) != FALSE;
}

}  // namespace tamsel::setup
