// The database lock: a lock file in the user's runtime folder that says who may use the database
// folder. The store holds it shared from its boot to its close; the administration holds it
// exclusively while it copies, replaces or removes the folder, and no store boots meanwhile. The
// system ends a hold with the process that held it, so a crash never leaves the database locked.
#pragma once

#include <memory>
#include <string>

#include "platform/base/files.h"

// RuntimeFolder()/database.lock; empty when the user has no usable runtime folder.
std::string DatabaseLockPath();

// A hold on the database lock, shared (a store) or exclusive (the administration), waiting at
// most timeoutMs for it. NULL when it was not had in that time (or there is no runtime folder).
std::unique_ptr<FileLock> HoldDatabase(bool exclusive, DWORD timeoutMs);
