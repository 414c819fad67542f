/*
 * Moves byte ranges of any length between memory and the lock bytes, in pieces that fit a ULONG
 * count. The sector methods turn a sector id into a file offset and go through the same Read and
 * Write. A read that runs short is completed with zeros, while a write that runs short is an
 * error. Nothing is cached here, so each call reaches the lock bytes directly.
 */
#include "platform/storage/sector_device.h"

#include <algorithm>
#include <cstring>

#include "platform/base/taskmem.h"
#include "platform/storage/compound_format.h"

namespace tamsel::storage {
namespace {
constexpr size_t kMaxTransfer = size_t{1} << 30;  // one ReadAt/WriteAt moves at most this much
}

// The pointer must not be null; the reference taken here is given back by the destructor.
SectorDevice::SectorDevice(ILockBytes* bytes) : bytes_(bytes) { bytes_->AddRef(); }

SectorDevice::~SectorDevice() { bytes_->Release(); }

HRESULT SectorDevice::Read(uint64_t offset, void* out, size_t n) {
  auto* target = static_cast<uint8_t*>(out);
  while (n > 0) {
    // A request of 1.5 GiB goes out as 1 GiB and then 512 MiB.
    ULONG chunk = static_cast<ULONG>(std::min(n, kMaxTransfer));
    ULONG got = 0;
    ULARGE_INTEGER at;
    at.QuadPart = offset;
    HRESULT hr = bytes_->ReadAt(at, target, chunk, &got);
    if (FAILED(hr)) return hr;
    if (got < chunk) {  // past the end
      // Clears all that remains of the request, not just this piece: with n = 100 and got = 30, 70
      // bytes become zero.
      std::memset(target + got, 0, n - got);
      return S_OK;
    }
    target += got;
    offset += got;
    n -= got;
  }
  return S_OK;
}

HRESULT SectorDevice::Write(uint64_t offset, const void* bytes, size_t n) {
  auto* source = static_cast<const uint8_t*>(bytes);
  while (n > 0) {
    ULONG chunk = static_cast<ULONG>(std::min(n, kMaxTransfer));
    ULONG put = 0;
    ULARGE_INTEGER at;
    at.QuadPart = offset;
    HRESULT hr = bytes_->WriteAt(at, source, chunk, &put);
    if (FAILED(hr)) return hr;
    if (put != chunk) return STG_E_WRITEFAULT;
    source += put;
    offset += put;
    n -= put;
  }
  return S_OK;
}

HRESULT SectorDevice::ReadSector(uint32_t sector, uint8_t* out) {
  return Read(SectorOffset(sector), out, kSectorSize);
}

HRESULT SectorDevice::WriteSector(uint32_t sector, const uint8_t* bytes) {
  return Write(SectorOffset(sector), bytes, kSectorSize);
}

HRESULT SectorDevice::Size(uint64_t* size) {
  STATSTG stat{};
  HRESULT hr = bytes_->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  CoTaskMemFree(stat.pwcsName);
  *size = stat.cbSize.QuadPart;
  return S_OK;
}

HRESULT SectorDevice::SetSize(uint64_t size) {
  ULARGE_INTEGER n;
  n.QuadPart = size;
  return bytes_->SetSize(n);
}

HRESULT SectorDevice::Flush() { return bytes_->Flush(); }

}  // namespace tamsel::storage
