/*
 * Counts every lock in locks and those from LockServer in serverLocks as well, so that an
 * unmatched unlock cannot take away a lock that a live object holds.
 */
#include "platform/com/module/module_lock.h"

#include <atomic>

namespace {
std::atomic<LONG> locks{0};
std::atomic<LONG> serverLocks{0};
}  // namespace

void ModuleLock() { ++locks; }

void ModuleUnlock() { --locks; }

LONG ModuleLockCount() { return locks.load(); }

HRESULT ModuleLockServer(BOOL lock) {
  if (lock) {
    ++serverLocks;
    ModuleLock();
    return S_OK;
  }
  LONG held = serverLocks.load();
  while (held > 0) {
    // A failed exchange reloads held, so of two unlocks racing at 1 only one gives the lock back.
    if (serverLocks.compare_exchange_weak(held, held - 1)) {
      ModuleUnlock();
      break;
    }
  }
  return S_OK;
}

HRESULT ModuleCanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }
