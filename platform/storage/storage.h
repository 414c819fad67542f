// Structured storage: storages that hold named streams and storages, the access-mode flags, and
// compound files on lock bytes (direct mode only).
//
// Element names are UTF-16, at most 31 characters, without '/', '\\', ':' or '!'; names compare
// without regard to case. Names returned in STATSTG records are task-allocated and freed by the
// caller with CoTaskMemFree.
#pragma once

#include "platform/com/stream.h"
#include "platform/storage/lockbytes.h"

// Access-mode flags (grfMode).
constexpr DWORD STGM_DIRECT = 0x00000000;
constexpr DWORD STGM_TRANSACTED = 0x00010000;
constexpr DWORD STGM_SIMPLE = 0x08000000;
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_PRIORITY = 0x00040000;
constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;
constexpr DWORD STGM_NOSCRATCH = 0x00100000;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_CONVERT = 0x00020000;
constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
constexpr DWORD STGM_NOSNAPSHOT = 0x00200000;
constexpr DWORD STGM_DIRECT_SWMR = 0x00400000;

// MoveElementTo flags.
enum STGMOVE : DWORD { STGMOVE_MOVE = 0, STGMOVE_COPY = 1, STGMOVE_SHALLOWCOPY = 2 };

// A NULL-terminated array of element names.
using SNB = OLECHAR**;

struct IEnumSTATSTG : IUnknown {
  // S_OK when celt records were given, S_FALSE when fewer; pceltFetched may be NULL only when
  // celt is 1.
  virtual HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumSTATSTG** ppenum) = 0;
};
TAMSEL_INTERFACE(IEnumSTATSTG, "{0000000D-0000-0000-C000-000000000046}")

struct IStorage : IUnknown {
  virtual HRESULT CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                               IStream** ppstm) = 0;
  virtual HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                             IStream** ppstm) = 0;
  virtual HRESULT CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                IStorage** ppstg) = 0;
  virtual HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode,
                              SNB snbExclude, DWORD reserved, IStorage** ppstg) = 0;
  virtual HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude,
                         IStorage* pstgDest) = 0;
  virtual HRESULT MoveElementTo(LPCOLESTR pwcsName, IStorage* pstgDest, LPCOLESTR pwcsNewName,
                                DWORD grfFlags) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3,
                               IEnumSTATSTG** ppenum) = 0;
  virtual HRESULT DestroyElement(LPCOLESTR pwcsName) = 0;
  virtual HRESULT RenameElement(LPCOLESTR pwcsOldName, LPCOLESTR pwcsNewName) = 0;
  virtual HRESULT SetElementTimes(LPCOLESTR pwcsName, const FILETIME* pctime,
                                  const FILETIME* patime, const FILETIME* pmtime) = 0;
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
TAMSEL_INTERFACE(IStorage, "{0000000B-0000-0000-C000-000000000046}")

// Compound files on lock bytes, direct mode: every change goes to the lock bytes, and after a
// Commit (at the latest after the last object of the file is released) the lock bytes hold the
// complete file image.
//
// Creates a new compound file. With STGM_CREATE any content of the lock bytes is replaced;
// without it lock bytes that are not empty give STG_E_FILEALREADYEXISTS. grfMode needs write
// access; STGM_TRANSACTED, STGM_CONVERT, STGM_PRIORITY, STGM_SIMPLE and STGM_DELETEONRELEASE give
// STG_E_INVALIDFLAG.
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved,
                                     IStorage** ppstgOpen);
// Opens the compound file held by the lock bytes. pstgPriority and snbExclude must be NULL
// (STG_E_INVALIDPARAMETER). Lock bytes that do not hold a compound file give
// STG_E_FILEALREADYEXISTS; a header of another format version STG_E_INVALIDHEADER; a damaged
// file STG_E_DOCFILECORRUPT. Stores NULL in *ppstgOpen on failure.
HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode,
                                   SNB snbExclude, DWORD reserved, IStorage** ppstgOpen);
// S_OK when the lock bytes start with the compound-file signature, S_FALSE when they do not.
HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt);
