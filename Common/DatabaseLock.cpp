/*
 * Builds the lock file's path and returns a lock object only when it is held.
 */
#include "Common/DatabaseLock.h"

#include "platform/base/userdirs.h"

std::string DatabaseLockPath() {
  const std::string folder = RuntimeFolder();
  // An empty folder must not yield "/database.lock" in the root.
  return folder.empty() ? std::string() : folder + "/database.lock";
}

std::unique_ptr<FileLock> HoldDatabase(bool exclusive, DWORD timeoutMs) {
  const std::string path = DatabaseLockPath();
  if (path.empty()) return nullptr;
  auto lock = std::make_unique<FileLock>(path, exclusive, timeoutMs);
  if (!lock->Held()) return nullptr;
  return lock;
}
