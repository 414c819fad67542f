/*
 * Forwards the stream calls of a property to the element's stream held in m_iStream, passing the
 * stream's status and counts through unchanged. There is no buffer or position here, so the seek
 * pointer a client moves is the stream's own. Without a stream these calls answer E_FAIL and leave
 * the caller's out parameters as they were.
 */
#include "store/AttributeHost/Property.h"

// IStream needs its own branch; other interface ids are left to the base, which is why asking for
// IStorage ends in E_NOINTERFACE.
void* Property::FindInterface(REFIID iid) {
  if (iid == IID_OF(IStream)) return static_cast<IStream*>(this);
  return ComObject::FindInterface(iid);
}

HRESULT Property::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  return m_iStream.p ? m_iStream->Read(pv, cb, pcbRead) : E_FAIL;
}

HRESULT Property::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (!m_iStream.p) return E_FAIL;
  // No commit per write: the object's image is committed whole when it is stored.
  return m_iStream->Write(pv, cb, pcbWritten);
}

HRESULT Property::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  return m_iStream.p ? m_iStream->Seek(dlibMove, dwOrigin, plibNewPosition) : E_FAIL;
}

HRESULT Property::SetSize(ULARGE_INTEGER libNewSize) {
  return m_iStream.p ? m_iStream->SetSize(libNewSize) : E_FAIL;
}

HRESULT Property::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                         ULARGE_INTEGER* pcbWritten) {
  return m_iStream.p ? m_iStream->CopyTo(pstm, cb, pcbRead, pcbWritten) : E_FAIL;
}

HRESULT Property::Commit(DWORD grfCommitFlags) {
  return m_iStream.p ? m_iStream->Commit(grfCommitFlags) : E_FAIL;
}

HRESULT Property::Revert() { return m_iStream.p ? m_iStream->Revert() : E_FAIL; }

HRESULT Property::LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) {
  return m_iStream.p ? m_iStream->LockRegion(libOffset, cb, dwLockType) : E_FAIL;
}

HRESULT Property::UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) {
  return m_iStream.p ? m_iStream->UnlockRegion(libOffset, cb, dwLockType) : E_FAIL;
}

HRESULT Property::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
  return m_iStream.p ? m_iStream->Stat(pstatstg, grfStatFlag) : E_FAIL;
}

// The clone starts at this stream's current position and then moves on its own. Without a stream
// *ppstm is not cleared, so go by the HRESULT.
HRESULT Property::Clone(IStream** ppstm) { return m_iStream.p ? m_iStream->Clone(ppstm) : E_FAIL; }

HRESULT Property::AddFilter(GUID) { return E_NOTIMPL; }
HRESULT Property::DelFilter(GUID) { return E_NOTIMPL; }
HRESULT Property::ListFilters(IObjectEnum**) { return E_NOTIMPL; }
