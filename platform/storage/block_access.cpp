/*
 * Copies bytes into and out of global memory blocks, checking 64-bit offsets before use.
 * WriteBlock grows the block through ResizeBlock, which can replace the caller's handle, and each
 * lock is released before its function returns.
 */
#include "platform/storage/block_access.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tamsel::storage {

HRESULT ReadBlock(HGLOBAL block, uint64_t offset, void* out, ULONG cb, ULONG* done) {
  *done = 0;
  uint64_t size = GlobalSize(block);
  // GlobalSize answers 0 for a bad handle too, so the live test tells that from a read past the
  // end.
  if (offset >= size || cb == 0) return IsLiveBlock(block) ? S_OK : STG_E_INVALIDHANDLE;
  // With size 10, offset 8 and cb 5 this gives 2; offset is below size here, so the subtraction
  // cannot wrap.
  ULONG count = static_cast<ULONG>(std::min<uint64_t>(cb, size - offset));
  auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return STG_E_INVALIDHANDLE;
  std::memcpy(out, bytes + offset, count);
  GlobalUnlock(block);
  *done = count;
  return S_OK;
}

HRESULT WriteBlock(HGLOBAL* block, uint64_t offset, const void* bytes, ULONG cb) {
  if (cb == 0) return IsLiveBlock(*block) ? S_OK : STG_E_INVALIDHANDLE;
  // Tested by subtraction, because offset + cb could itself wrap.
  if (offset > std::numeric_limits<uint64_t>::max() - cb) return STG_E_MEDIUMFULL;
  uint64_t end = offset + cb;
  if (end > GlobalSize(*block)) {
    HRESULT hr = ResizeBlock(block, end);
    if (FAILED(hr)) return hr;
  }
  // Locked only after the resize, which may move the bytes.
  auto* target = static_cast<char*>(GlobalLock(*block));
  if (!target) return STG_E_INVALIDHANDLE;
  std::memcpy(target + offset, bytes, cb);
  GlobalUnlock(*block);
  return S_OK;
}

HRESULT ResizeBlock(HGLOBAL* block, uint64_t size) {
  if (!IsLiveBlock(*block)) return STG_E_INVALIDHANDLE;
  if (size > std::numeric_limits<SIZE_T>::max()) return STG_E_MEDIUMFULL;
  HGLOBAL resized = GlobalReAlloc(*block, static_cast<SIZE_T>(size), GMEM_MOVEABLE | GMEM_ZEROINIT);
  // On failure the old block and *block stay as they were.
  if (!resized) return STG_E_MEDIUMFULL;
  *block = resized;
  return S_OK;
}

bool IsLiveBlock(HGLOBAL block) {
  if (!GlobalLock(block)) return false;
  GlobalUnlock(block);
  return true;
}

}  // namespace tamsel::storage
