// Property: the object handed out for one property, over the element's stream (the stream the set
// opened first, or a clone of it with its own seek pointer). Answers IUnknown, IProperty and
// IStream.
#pragma once

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PropertySet.h"

class Property final : public ComObject<IProperty> {
 public:
  // Holds one reference on stream (which may be NULL: every stream method then answers E_FAIL).
  Property(const GUID& id, IStream* stream) : id_(id), m_iStream(stream) {}

  const GUID& Id() const { return id_; }
  IStream* Stream() const { return m_iStream.p; }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  // Commits the stream after a successful write.
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                 ULARGE_INTEGER* pcbWritten) override;
  HRESULT Commit(DWORD grfCommitFlags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  // The stream's own clone: a plain stream, not a Property.
  HRESULT Clone(IStream** ppstm) override;

  HRESULT AddFilter(GUID withId) override;
  HRESULT DelFilter(GUID withId) override;
  HRESULT ListFilters(IObjectEnum** iEnumer) override;

 protected:
  void* FindInterface(REFIID iid) override;

 private:
  GUID id_;
  Face<IStream> m_iStream;
};
