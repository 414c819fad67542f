// Lock bytes and streams over memory blocks (hglobal.h).
//
// The size of the lock bytes or stream is the size of the block: writing past the end grows the
// block, SetSize sets it, and GlobalSize of the block always gives the current size. Bytes added
// by growing are zero. A fixed block (GMEM_FIXED) that has to move to grow gets a new handle:
// ask GetHGlobalFromILockBytes or GetHGlobalFromStream for the current one.
#pragma once

#include "platform/com/stream.h"
#include "platform/storage/hglobal.h"
#include "platform/storage/lockbytes.h"

// Lock bytes over hGlobal, or over a new empty movable block when hGlobal is NULL. With
// fDeleteOnRelease the block is freed when the lock bytes are released. An hGlobal that is not a
// live block gives E_INVALIDARG. Stores NULL in *pplkbyt on failure.
HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt);

// The block under lock bytes made by CreateILockBytesOnHGlobal; E_INVALIDARG for other lock
// bytes.
HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal);

// A stream over hGlobal, or over a new empty movable block when hGlobal is NULL, with its seek
// pointer at 0. Clones share the block and each have their own seek pointer; with
// fDeleteOnRelease the block is freed when the stream and all its clones are released.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);

// The block under a stream made by CreateStreamOnHGlobal (or its clone); E_INVALIDARG for other
// streams.
HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);
