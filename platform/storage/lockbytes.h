// ILockBytes: a byte array that a compound file lives on (a memory block, a file).
#pragma once

#include "platform/com/stream.h"

struct ILockBytes : IUnknown {
  // Reads up to cb bytes at ulOffset; *pcbRead (may be NULL) tells how many. Reading at or past
  // the end reads nothing and succeeds.
  virtual HRESULT ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) = 0;
  // Writes cb bytes at ulOffset, growing the array when the write ends past its end.
  virtual HRESULT WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
  virtual HRESULT Flush() = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER cb) = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
TAMSEL_INTERFACE(ILockBytes, "{0000000A-0000-0000-C000-000000000046}")
