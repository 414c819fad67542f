/*
 * Keeps the lock object only if it was obtained.
 */
#include "admin/shared/WizardLock.h"

#include "platform/base/userdirs.h"

WizardLock::WizardLock() {
  const std::string folder = RuntimeFolder();
  // With no runtime folder, Held() stays false.
  if (folder.empty()) return;
  auto lock = std::make_unique<FileLock>(folder + "/steward.lock", true, 0);
  if (lock->Held()) lock_ = std::move(lock);
}
