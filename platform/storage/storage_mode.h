// Checks of the access-mode flags that storages and streams are opened with.
#pragma once

#include "platform/base/hresult.h"
#include "platform/storage/storage.h"

namespace tamsel::storage {

// What opening the root of a compound file may ask for: read or write access, any sharing,
// STGM_CREATE when creating. STG_E_INVALIDFLAG for anything else (transactions, conversion,
// priority, simple mode, deletion on release).
HRESULT CheckRootMode(DWORD mode, bool create);

// What opening an element inside a storage may ask for: as for the root, with
// STGM_SHARE_EXCLUSIVE required and STGM_CREATE only when creating.
HRESULT CheckElementMode(DWORD mode, bool create);

inline bool WantsWrite(DWORD mode) { return (mode & (STGM_WRITE | STGM_READWRITE)) != 0; }

}  // namespace tamsel::storage
