// Every sector of a compound file belongs to at most one chain. A file whose chains share sectors
// (the mini stream running through the directory, two streams through the same sectors ...) would
// be destroyed by its first write, which changes one chain through the other.
#pragma once

#include "platform/storage/directory.h"
#include "platform/storage/mini_allocator.h"
#include "platform/storage/sector_allocator.h"

namespace tamsel::storage {

// STG_E_DOCFILECORRUPT when two of these share a sector: the directory's chain, the mini FAT's,
// the mini stream's and the chain of every stream reached from the root (regular sectors), or two
// streams' chains of mini sectors. A stream chain that cannot be walked is passed over: it is
// refused when its stream is opened, and it can share sectors only with another such chain.
HRESULT CheckChainsDisjoint(const SectorAllocator& fat, const MiniAllocator& mini,
                            const Directory& dir);

}  // namespace tamsel::storage
