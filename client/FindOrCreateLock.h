// FindOrCreateLock: makes a find-or-create (of a user's profile, of the object of a file path or
// URL) run in one client process at a time, so that two processes looking for the same thing at
// once make it once. The lock is a lock file in the user's runtime folder, held for the object's
// life. A thread that holds it already (a call that re-enters while it waits for the server) goes
// on without taking it again. When the lock file cannot be made the work goes on unlocked.
#pragma once

#include <memory>
#include <string>

#include "platform/base/files.h"

class FindOrCreateLock {
 public:
  // name: what is found or made ("profiles", "objects", "stock"), the lock file's name.
  explicit FindOrCreateLock(const std::string& name);
  ~FindOrCreateLock();
  FindOrCreateLock(const FindOrCreateLock&) = delete;
  FindOrCreateLock& operator=(const FindOrCreateLock&) = delete;

 private:
  std::string name_;
  std::unique_ptr<FileLock> lock_;
};
