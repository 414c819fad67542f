// Storages of a compound file.
#pragma once

#include <memory>

#include "platform/storage/compound_file.h"
#include "platform/storage/storage.h"

namespace tamsel::storage {

// A storage object on the storage element `entry` (kRootEntry for the root), which must not be
// open yet; it is registered as open until the object is released. Call with the file's mutex
// held.
HRESULT OpenStorageObject(const std::shared_ptr<CompoundFile>& file, uint32_t entry, DWORD mode,
                          IStorage** out);

}  // namespace tamsel::storage
