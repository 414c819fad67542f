// Every sector of a compound file belongs to at most one chain. A file whose chains share sectors
// (the mini stream running through the directory, two streams through the same sectors ...) would
// be destroyed by its first write, which changes one chain through the other. A new chain given a
// sector that a damaged chain still names would make the damaged chain walkable through it, and
// the file, sound before, would no longer open.
#pragma once

#include "platform/storage/directory.h"
#include "platform/storage/mini_allocator.h"
#include "platform/storage/sector_allocator.h"

namespace tamsel::storage {

// STG_E_DOCFILECORRUPT when two of these share a sector: the directory's chain, the mini FAT's,
// the mini stream's and the chain of every stream reached from the root (regular sectors), or two
// streams' chains of mini sectors. A stream chain that cannot be walked is passed over (it is
// refused when its stream is opened), and every sector or mini sector it names is reserved: it is
// never handed out, so the damaged chain never runs into a new one, and no write makes it
// walkable.
HRESULT CheckChainsDisjoint(SectorAllocator& fat, MiniAllocator& mini, const Directory& dir);

}  // namespace tamsel::storage
