/*
 * Takes a named file lock once per thread: a nested lock of the same name leaves lock_ empty, so
 * its destructor keeps the name held.
 */
#include "client/FindOrCreateLock.h"

#include <set>

#include "platform/base/userdirs.h"

namespace {
// The locks this thread holds.
thread_local std::set<std::string> held;
}  // namespace

FindOrCreateLock::FindOrCreateLock(const std::string& name) : name_(name) {
  if (held.count(name)) return;
  lock_ = std::make_unique<FileLock>(RuntimeFolder() + "/" + name + ".lock", true);
  held.insert(name);
}

FindOrCreateLock::~FindOrCreateLock() {
  if (lock_) held.erase(name_);
}
