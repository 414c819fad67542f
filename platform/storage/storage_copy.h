// Copying a storage's elements into another storage (IStorage::CopyTo).
#pragma once

#include <string>
#include <vector>

#include "platform/storage/compound_file.h"
#include "platform/storage/storage.h"

namespace tamsel::storage {

// Copies the elements of `storage` into dest, which may be any storage: streams replace what
// dest holds under their names, storages merge into dest's storages of the same names (and give
// them their class ids). skipStreams, skipStorages and the excluded names apply to the elements
// of `storage` itself, not to those further down. Call with the file's mutex held.
HRESULT CopyStorageElements(CompoundFile& file, uint32_t storage, IStorage* dest, bool skipStreams,
                            bool skipStorages, const std::vector<std::u16string>& excluded);

// True when `id` is `storage` or lies somewhere inside it.
bool StorageHolds(const Directory& dir, uint32_t storage, uint32_t id);

}  // namespace tamsel::storage
