// ImageBuffer: the stored image of the index in memory while it is written or read, a stream
// over a byte vector. The index's image is written and read a few bytes at a time; a buffer of
// its own keeps that to plain copies, and the property is then written or read in one call.
//
// Lives on its creator's stack: the reference count is not used to free it. Only the calls the
// stored form makes are served (Read, Write, Seek, SetSize, Stat); the others answer E_NOTIMPL.
#pragma once

#include <vector>

#include "platform/com/stream.h"

class ImageBuffer final : public IStream {
 public:
  ImageBuffer() = default;
  explicit ImageBuffer(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  const std::vector<BYTE>& Bytes() const { return bytes_; }

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  // S_FALSE when fewer than cb bytes were left. A failed allocation answers E_OUTOFMEMORY.
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  // The size only; no name.
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::vector<BYTE> bytes_;
  size_t position_ = 0;
};
