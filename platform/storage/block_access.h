// Reading, writing and resizing the bytes of a memory block at an offset: what lock bytes and
// streams over memory blocks share. Not part of the layer's interface.
#pragma once

#include "platform/base/hresult.h"
#include "platform/storage/hglobal.h"

namespace tamsel::storage {

// Copies up to cb bytes at offset; *done gets the count (0 at or past the end).
HRESULT ReadBlock(HGLOBAL block, uint64_t offset, void* out, ULONG cb, ULONG* done);

// Writes cb bytes at offset, growing the block (zero-filled) when the write ends past its end.
// *block follows the block when it gets a new handle. STG_E_MEDIUMFULL when memory is short.
HRESULT WriteBlock(HGLOBAL* block, uint64_t offset, const void* bytes, ULONG cb);

// Sets the block's size; added bytes are zero. STG_E_MEDIUMFULL when memory is short.
HRESULT ResizeBlock(HGLOBAL* block, uint64_t size);

// True when block is a live memory block.
bool IsLiveBlock(HGLOBAL block);

}  // namespace tamsel::storage
