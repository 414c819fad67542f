// STATSTG records of directory entries, as Stat and EnumElements give them.
#pragma once

#include <string_view>

#include "platform/com/stream.h"
#include "platform/storage/directory.h"

namespace tamsel::storage {

// A task-allocated, terminated copy; NULL when memory is short.
LPOLESTR TaskCopy(std::u16string_view text);

// The record of an entry opened with `mode`. The name is task-allocated unless flag has
// STATFLAG_NONAME; STG_E_INSUFFICIENTMEMORY (and a zeroed record) when it cannot be.
HRESULT FillStat(const DirEntry& e, DWORD mode, DWORD flag, STATSTG* out);

}  // namespace tamsel::storage
