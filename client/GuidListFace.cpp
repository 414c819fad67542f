/*
 * Wraps GUID list and id bag calls so that readers get a plain value: a missing interface counts
 * as PEL_E_EMPTYINTERFACE, and a failure is reported and becomes 0, GUID_NULL or an empty face.
 * AddTail instead creates the list on demand and returns the status unreported.
 */
#include "client/GuidListFace.h"

#include "client/PelServices.h"

namespace {

// The length of a list or bag; 0 (reported) when it cannot be had.
template <class Set>
LONG LengthOf(Set* set) {
  LONG length = 0;
  HRESULT hr = set ? set->GetLength(&length) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return 0;
  }
  return length;
}

}  // namespace

LONG GuidListFace::GetLength() { return LengthOf(p); }

bool GuidListFace::EnsureList() {
  if (!p) p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
  return p != nullptr;
}

HRESULT GuidListFace::AddTail(const guid& id) {
  if (!EnsureList()) return PEL_E_EMPTYINTERFACE;
  return p->AddTail(id);
}

// Does not create the list: asked before there is one, it reports and gives GUID_NULL.
guid GuidListFace::GetAt(LONG index) {
  GUID id = GUID_NULL;
  HRESULT hr = p ? p->GetAt(index, &id) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return guid(GUID_NULL);
  }
  return guid(id);
}

ObjectEnumFace GuidListFace::ListGuids() {
  IObjectEnum* guids = nullptr;
  HRESULT hr = p ? p->ListGuids(&guids) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return ObjectEnumFace();
  }
  return ObjectEnumFace::Adopt(guids);
}

LONG IdBagFace::GetLength() { return LengthOf(p); }
