/*
 * Records an unfinished population as a file whose mere presence is the state, and flushes the
 * folder after each change so that the change survives a crash. Marking throws on failure, while
 * clearing returns false and leaves the reason in errno.
 */
#include "Common/files/PopulationFlag.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "Common/files/DOSPathString.h"
#include "Common/files/Directory.h"
#include "Common/files/EmptyFile.h"
#include "Common/files/FileErrors.h"
#include "platform/base/files.h"
#include "platform/base/syserror.h"

namespace {

std::string FlagPath(const std::string& databaseFolder) {
  return DOSPathString(databaseFolder).Combined(kCreateIncompleteFlag).Text();
}

// fsync of the folder itself: its entries (the flag's, made or removed) reach the disk.
bool SyncFolder(const std::string& folder) {
  const int fd = open(Directory::Resolve(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  // close may overwrite errno, and both callers pass on the one fsync left.
  const int error = errno;
  close(fd);
  errno = error;
  return synced;
}

}  // namespace

bool IsCreateIncomplete(const std::string& databaseFolder) {
  return PathFileExists(FlagPath(databaseFolder).c_str()) != FALSE;
}

void MarkPopulationUnfinished(const std::string& databaseFolder) {
  CreateEmptyFile(FlagPath(databaseFolder));
  if (!SyncFolder(databaseFolder))
    throw FileCreationError(static_cast<DWORD>(ErrorFromErrno(errno)));
}

bool ClearPopulationUnfinished(const std::string& databaseFolder) {
  // A flag that is already gone counts as removed, and the folder is still flushed, so a repeated
  // call completes an earlier one whose flush failed.
  if (std::remove(FlagPath(databaseFolder).c_str()) != 0 && errno != ENOENT) return false;
  return SyncFolder(databaseFolder);
}
