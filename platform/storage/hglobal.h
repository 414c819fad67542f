// Memory blocks: process-wide handles to blocks of bytes that components hand to each other
// (memory streams, lock bytes, clipboard data).
//
// A movable block keeps its handle for its whole life while its bytes may move: take the address
// with GlobalLock each time and give it back with GlobalUnlock. A fixed block's handle is the
// address of its bytes. Every function accepts any handle value: an unknown or freed handle is
// answered with the failure value of that function, never a crash.
#pragma once

#include "platform/base/types.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A new block of `bytes` bytes (zero bytes is allowed), zero-filled with GMEM_ZEROINIT; NULL when
// memory is short.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// The address of the block's bytes, counting one lock; NULL for an unknown handle. A known block
// always gives a non-NULL address, even when it is empty.
LPVOID GlobalLock(HGLOBAL block);

// Gives back one lock. TRUE while the block stays locked, FALSE when it is unlocked (or unknown).
BOOL GlobalUnlock(HGLOBAL block);

// The size asked for at the last allocation; 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL block);

// Changes the size; with GMEM_ZEROINIT the added bytes are zero. A movable block keeps its handle
// and returns it; its bytes may move unless it is locked and GMEM_MOVEABLE is not given. A fixed
// block is changed in place, or moved to a new handle (its new address) when GMEM_MOVEABLE is
// given; the old handle is then gone. Returns NULL, leaving the block as it was, on failure.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);

// Frees the block. NULL on success; the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
