/*
 * Builds the hidden names that sit beside a database folder and uses one of them to complete a
 * swap that was cut short. FinishInterruptedSwap looks at the folders, takes the database lock
 * unless the caller has it, looks again, vets the content, renames the ready copy into place and
 * flushes the parent folder. Each early exit leaves the folders as they were.
 */
#include "Common/files/DatabaseSiblings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "Common/DatabaseLock.h"
#include "Common/ReportMacros.h"
#include "Common/files/DatabaseContent.h"

namespace {

const char* MarkText(SiblingMark mark) {
  switch (mark) {
    case SiblingMark::kRestoreCopy:
      return "restore-copy";
    case SiblingMark::kRestoreReady:
      return "restore-ready";
    case SiblingMark::kReplaced:
      return "replaced";
    case SiblingMark::kRemoving:
      return "removing";
  }
  return "";
}

// lstat does not follow links, so a link to a folder does not pass.
bool IsRealFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string MarkedSibling(const std::string& databaseFolder, SiblingMark mark) {
  // For "/data/db/" and kRestoreReady the trailing slash goes first, rfind then gives 5, and the
  // result is "/data/.db~restore-ready".
  std::string folder = databaseFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos || slash + 1 >= folder.size()) return std::string();
  return folder.substr(0, slash + 1) + "." + folder.substr(slash + 1) + "~" + MarkText(mark);
}

std::vector<std::string> MarkedSiblings(const std::string& databaseFolder) {
  std::vector<std::string> siblings;
  for (SiblingMark mark : {SiblingMark::kRestoreCopy, SiblingMark::kRestoreReady,
                           SiblingMark::kReplaced, SiblingMark::kRemoving}) {
    std::string sibling = MarkedSibling(databaseFolder, mark);
    if (!sibling.empty()) siblings.push_back(std::move(sibling));
  }
  return siblings;
}

bool FinishInterruptedSwap(const std::string& databaseFolder, bool lockHeld) {
  const std::string ready = MarkedSibling(databaseFolder, SiblingMark::kRestoreReady);
  // Tested before the lock is asked for, so a database that is in its place costs no locking.
  if (ready.empty() || Exists(databaseFolder) || !IsRealFolder(ready)) return false;
  std::unique_ptr<FileLock> hold;
  if (!lockHeld) {
    hold = HoldDatabase(true, 0);
    if (!hold) return false;
  }
  // Looked at again under the lock: the restoration that made it may have finished meanwhile.
  if (Exists(databaseFolder) || !IsRealFolder(ready)) return false;
  // A folder of that name that holds what no database holds is none of ours.
  if (const std::string why = WhyNotDatabaseContent(ready); !why.empty()) {
    REPORT_FAILURE("\"%s\" is not put in place of the database: %s.", ready.c_str(), why.c_str());
    return false;
  }
  // Both names share one parent, so a single rename does it. It would silently replace an empty
  // folder, so the check under the lock must stay ahead of it.
  if (std::rename(ready.c_str(), databaseFolder.c_str()) != 0) {
    REPORT_FAILURE("The restored database \"%s\" could not be put in its place.", ready.c_str());
    return false;
  }
  const size_t slash = databaseFolder.find_last_of('/');
  // For "/db" the slash is at 0 and the substring would be empty, hence "/". The flush makes the
  // rename itself durable.
  SyncFolder(slash == 0 ? "/" : databaseFolder.substr(0, slash));
  REPORT_WARNING("A restoration cut short was finished: \"%s\" holds the restored database.",
                 databaseFolder.c_str());
  return true;
}
