// The lock count of one module (a component library or a program): every live object, class
// factory and LockServer(TRUE) of the module holds one lock, and DllCanUnloadNow answers S_OK only
// when none is held. Each module compiles in its own copy (static library tamsel_com_module).
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

void ModuleLock();
void ModuleUnlock();
LONG ModuleLockCount();

// IClassFactory::LockServer for every factory of the module: TRUE takes a lock, FALSE gives back
// one taken this way (an unlock without a matching lock is ignored).
HRESULT ModuleLockServer(BOOL lock);

// What DllCanUnloadNow answers: S_OK when the module holds no lock, else S_FALSE.
HRESULT ModuleCanUnloadNow();
