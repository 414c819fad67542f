// The entry points of compound files on lock bytes.
#include <cstring>

#include "platform/storage/compound_storage.h"
#include "platform/storage/storage.h"
#include "platform/storage/storage_mode.h"

using tamsel::storage::CheckRootMode;
using tamsel::storage::CompoundFile;
using tamsel::storage::Guarded;
using tamsel::storage::kRootEntry;
using tamsel::storage::OpenStorageObject;
using tamsel::storage::SectorDevice;
using tamsel::storage::WantsWrite;

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved,
                                     IStorage** ppstgOpen) {
  // Checked ahead of the store below, which clears the result so that the early error returns
  // leave NULL there.
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  if (reserved) return STG_E_INVALIDPARAMETER;
  HRESULT hr = CheckRootMode(grfMode, true);
  if (FAILED(hr)) return hr;
  // CheckRootMode lets a read-only mode pass, because opening may ask for one, so creating has to
  // refuse it here.
  if (!WantsWrite(grfMode)) return STG_E_INVALIDFLAG;
  return Guarded([&] {
    // The size is asked before CompoundFile::Create touches the lock bytes; a single byte of
    // content is enough to refuse.
    if (!(grfMode & STGM_CREATE)) {
      SectorDevice device(plkbyt);
      uint64_t size = 0;
      HRESULT sized = device.Size(&size);
      if (FAILED(sized)) return sized;
      if (size > 0) return STG_E_FILEALREADYEXISTS;
    }
    std::shared_ptr<CompoundFile> file;
    HRESULT made = CompoundFile::Create(plkbyt, &file);
    if (FAILED(made)) return made;
    // Declared after file, so it is destroyed first: the mutex is unlocked while this shared_ptr
    // still keeps the file alive.
    std::lock_guard lock(file->Mutex());
    return OpenStorageObject(file, kRootEntry, grfMode, ppstgOpen);
  });
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode,
                                   SNB snbExclude, DWORD reserved, IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  if (pstgPriority || snbExclude || reserved) return STG_E_INVALIDPARAMETER;
  HRESULT hr = CheckRootMode(grfMode, false);
  if (FAILED(hr)) return hr;
  return Guarded([&] {
    std::shared_ptr<CompoundFile> file;
    // The file gets its write access from the same grfMode that the root object is opened with
    // below.
    HRESULT opened = CompoundFile::Open(plkbyt, WantsWrite(grfMode), &file);
    if (FAILED(opened)) return opened;
    std::lock_guard lock(file->Mutex());
    return OpenStorageObject(file, kRootEntry, grfMode, ppstgOpen);
  });
}

HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt) {
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  uint8_t start[sizeof tamsel::storage::kSignature] = {};
  ULONG got = 0;
  ULARGE_INTEGER at;
  at.QuadPart = 0;
  HRESULT hr = plkbyt->ReadAt(at, start, sizeof start, &got);
  if (FAILED(hr)) return hr;
  // When ReadAt succeeds with fewer bytes than the signature has, the length test alone decides
  // and the answer is S_FALSE, not an error.
  return got == sizeof start && std::memcmp(start, tamsel::storage::kSignature, sizeof start) == 0
             ? S_OK
             : S_FALSE;
}
