/*
 * Serves stream calls from a byte vector and one position shared by Read, Write and Seek. Write
 * grows the vector as needed, so bytes just written can be read only after seeking back. Failed
 * allocations come back as results and do not leave as exceptions.
 */
#include "store/NameIndex/ImageBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

HRESULT ImageBuffer::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_OF(ISequentialStream) || iid == IID_OF(IStream)) {
    *ppv = static_cast<IStream*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT ImageBuffer::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  // The position can lie past the end after a Seek or a shrinking SetSize; without the test the
  // subtraction would wrap. With 10 bytes, position 8 and cb 4, two bytes are copied and the
  // answer is S_FALSE.
  const size_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  const size_t count = std::min<size_t>(cb, left);
  if (count) std::memcpy(pv, bytes_.data() + position_, count);
  position_ += count;
  if (pcbRead) *pcbRead = static_cast<ULONG>(count);
  return count == cb ? S_OK : S_FALSE;
}

HRESULT ImageBuffer::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  try {
    // Grows before copying, so a failure changes neither bytes nor position. Any gap is filled
    // with zeros: size 4, position 6 and cb 2 give size 8.
    if (bytes_.size() < position_ + cb) bytes_.resize(position_ + cb);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (cb) std::memcpy(bytes_.data() + position_, pv, cb);
  position_ += cb;
  if (pcbWritten) *pcbWritten = cb;
  return S_OK;
}

HRESULT ImageBuffer::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  LONGLONG base = 0;
  if (dwOrigin == STREAM_SEEK_CUR)
    base = static_cast<LONGLONG>(position_);
  else if (dwOrigin == STREAM_SEEK_END)
    base = static_cast<LONGLONG>(bytes_.size());
  else if (dwOrigin != STREAM_SEEK_SET)
    return STG_E_INVALIDFUNCTION;
  const LONGLONG target = base + dlibMove.QuadPart;
  // Only a target before the start is refused; one past the end is kept and does not grow the
  // buffer.
  if (target < 0) return STG_E_INVALIDFUNCTION;
  position_ = static_cast<size_t>(target);
  if (plibNewPosition) plibNewPosition->QuadPart = position_;
  return S_OK;
}

HRESULT ImageBuffer::SetSize(ULARGE_INTEGER libNewSize) {
  try {
    bytes_.resize(static_cast<size_t>(libNewSize.QuadPart));
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT ImageBuffer::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  *pstatstg = STATSTG{};
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = bytes_.size();
  return S_OK;
}
