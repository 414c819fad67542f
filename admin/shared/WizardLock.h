// One administration wizard per user at a time: a lock file in the user's runtime folder, held
// exclusively while a wizard runs. A second wizard, in this process or another, does not get it;
// the system lets go of it when the process that held it ends.
#pragma once

#include <memory>

#include "platform/base/files.h"

class WizardLock {
 public:
  // Takes the lock without waiting.
  WizardLock();
  bool Held() const { return lock_ != nullptr; }

 private:
  std::unique_ptr<FileLock> lock_;
};
