/*
 * Reads and writes one stored object's parent list through a GUID handler bound to its property
 * set. Open must succeed before Read or Write, which otherwise answer PEL_E_NOTBOUND. Close
 * returns to that unopened state.
 */
#include "curator/MemberRecord.h"

#include "client/PelServices.h"
#include "curator/interfaces/CuratorIds.h"

namespace curator {

HRESULT MemberRecord::Open() {
  Close();
  if (!store_ || objectID_ == GUID_NULL) return PEL_E_NOTBINDABLE;
  HRESULT hr = store_->OpenObject(nullptr, objectID_, &set_.p);
  if (FAILED(hr) || !set_.p) {
    set_.p = nullptr;
    // A success without a set becomes E_FAIL, so a caller's FAILED test is enough.
    return FAILED(hr) ? hr : E_FAIL;
  }
  handler_ = PelServices::CreateGuidHandler();
  if (handler_.IsEmpty()) {
    Close();
    return PEL_E_EMPTYINTERFACE;
  }
  Face<IPelPersist> binding;
  hr = handler_.p->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&binding.p));
  if (FAILED(hr)) binding.p = nullptr;
  if (binding.p) hr = binding->SetObject(set_.p, objectID_);
  if (FAILED(hr)) {
    Close();
    return hr;
  }
  return S_OK;
}

// Opening the marker is the whole test; its value is not read. False as well before Open.
bool MemberRecord::IsCategory() const {
  if (!set_.p) return false;
  Face<IProperty> marker;
  HRESULT hr = set_->OpenProperty(PropID_CategoryMarker, &marker.p);
  if (FAILED(hr)) marker.p = nullptr;
  return SUCCEEDED(hr);
}

HRESULT MemberRecord::Read(IGuidList** out) {
  *out = nullptr;
  if (handler_.IsEmpty()) return PEL_E_NOTBOUND;
  HRESULT hr = handler_.p->ReadList(PropID_Parents, out);
  if (FAILED(hr) || !*out) {
    if (*out) (*out)->Release();
    *out = nullptr;
    return FAILED(hr) ? hr : E_FAIL;
  }
  return S_OK;
}

HRESULT MemberRecord::Write(IGuidList* list) {
  if (handler_.IsEmpty()) return PEL_E_NOTBOUND;
  return handler_.p->WriteList(PropID_Parents, list);
}

void MemberRecord::Close() {
  // The handler goes before the property set it is bound to.
  handler_.Release();
  set_.Release();
}

}  // namespace curator
