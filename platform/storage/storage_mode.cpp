/*
 * Checks access modes by masks: bits outside the permitted set are refused first, then the bad
 * combinations of those that remain.
 */
#include "platform/storage/storage_mode.h"

namespace tamsel::storage {
namespace {
constexpr DWORD kAccessBits = 0x3;
constexpr DWORD kShareBits = 0x70;
}  // namespace

HRESULT CheckRootMode(DWORD mode, bool create) {
  DWORD known = kAccessBits | kShareBits | (create ? STGM_CREATE : 0);
  if (mode & ~known) return STG_E_INVALIDFLAG;
  // STGM_WRITE and STGM_READWRITE together give 1 | 2 = 3, which is no access mode.
  if ((mode & kAccessBits) == kAccessBits) return STG_E_INVALIDFLAG;
  DWORD share = mode & kShareBits;
  // Sharing is one value, not separate flags: 0x50, 0x60 and 0x70 pass the mask above but are
  // refused here.
  if (share != 0 && share != STGM_SHARE_DENY_NONE && share != STGM_SHARE_DENY_READ &&
      share != STGM_SHARE_DENY_WRITE && share != STGM_SHARE_EXCLUSIVE)
    return STG_E_INVALIDFLAG;
  return S_OK;
}

HRESULT CheckElementMode(DWORD mode, bool create) {
  HRESULT hr = CheckRootMode(mode, create);
  if (FAILED(hr)) return hr;
  return (mode & kShareBits) == STGM_SHARE_EXCLUSIVE ? S_OK : STG_E_INVALIDFLAG;
}

}  // namespace tamsel::storage
