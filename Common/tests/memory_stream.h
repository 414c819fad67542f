// A stream over memory for the tests, with failures on demand.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/com/stream.h"

namespace commontest {

// Implements a COM stream on a byte vector, with one position that Read, Write and Seek share. The
// contents, the position and the failure settings are public, so a test can prepare a stream, hand
// it to the code under test and inspect it afterwards. Release never deletes, so the test owns the
// stream and must keep it alive while others hold pointers to it.
class MemoryStream : public IStream {
 public:
  std::vector<BYTE> bytes;
  size_t position = 0;
  // Read, Write, Seek and SetSize test this first, so a failing call leaves bytes and position
  // unchanged.
  HRESULT failWith = S_OK;  // every call answers this status when it is a failure
  // With a limit of 3, a write of 10 bytes stores 3, reports 3 in *pcbWritten and returns S_OK, so
  // only a caller that checks the count notices. The default is the largest ULONG and limits
  // nothing.
  ULONG writeLimit = ~0u;   // a write moves at most this many bytes and still answers S_OK

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_OF(IUnknown) || riid == IID_OF(ISequentialStream) || riid == IID_OF(IStream)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (FAILED(failWith)) return failWith;
    // Seek can leave the position past the end, where the unsigned subtraction would wrap; the
    // comparison comes first for that reason. With 10 bytes, position 8 and cb 4, n is 2 and the
    // result S_FALSE.
    size_t n = position < bytes.size() ? std::min<size_t>(cb, bytes.size() - position) : 0;
    if (n) std::memcpy(pv, bytes.data() + position, n);
    position += n;
    if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (FAILED(failWith)) return failWith;
    ULONG n = std::min(cb, writeLimit);
    // Grows but never shrinks. A write past the end fills the gap with zeros: with 4 bytes,
    // position 6 and n 2, the size becomes 8 and bytes 4 and 5 are 0.
    if (bytes.size() < position + n) bytes.resize(position + n);
    if (n) std::memcpy(bytes.data() + position, pv, n);
    position += n;
    if (pcbWritten) *pcbWritten = n;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    if (FAILED(failWith)) return failWith;
    // An origin other than SET or CUR counts from the end.
    LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                    : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position)
                                                : static_cast<LONGLONG>(bytes.size());
    LONGLONG target = base + move.QuadPart;
    // Refused before the cast to an unsigned type, with the position unchanged. A target past the
    // end is allowed.
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position = static_cast<size_t>(target);
    if (newPosition) newPosition->QuadPart = position;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (FAILED(failWith)) return failWith;
    // The position stays put, so after a cut it may lie past the end; Read then returns no bytes.
    bytes.resize(static_cast<size_t>(size.QuadPart));
    return S_OK;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

  // Only the count is atomic; bytes and position need one thread at a time.
  std::atomic<ULONG> refs{1};
};

}  // namespace commontest
