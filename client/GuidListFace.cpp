#include "client/GuidListFace.h"

#include "client/PelServices.h"

LONG GuidListFace::GetLength() {
  LONG length = 0;
  HRESULT hr = p ? p->GetLength(&length) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return 0;
  }
  return length;
}

bool GuidListFace::EnsureList() {
  if (!p) p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
  return p != nullptr;
}

HRESULT GuidListFace::AddTail(const guid& id) {
  if (!EnsureList()) return PEL_E_EMPTYINTERFACE;
  return p->AddTail(id);
}

guid GuidListFace::GetAt(LONG index) {
  GUID id = GUID_NULL;
  HRESULT hr = p ? p->GetAt(index, &id) : PEL_E_EMPTYINTERFACE;
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return guid(GUID_NULL);
  }
  return guid(id);
}
