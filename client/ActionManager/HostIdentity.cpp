/*
 * Answers a host identity's queries from plain fields and from one context list, which
 * AppendContext and GetContextList both reach through ContextList, so whichever call comes first
 * makes it.
 */
#include "client/ActionManager/HostIdentity.h"

#include "client/PelServices.h"

IGuidList* HostIdentity::ContextList() {
  if (contexts_.IsEmpty()) contexts_.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
  return contexts_.p;
}

bool HostIdentity::AppendContext(const GUID& context) {
  IGuidList* list = ContextList();
  return list && SUCCEEDED(list->AddTail(context));
}

HRESULT HostIdentity::GetValue(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = value_;
  return S_OK;
}

HRESULT HostIdentity::GetObjectID(GUID* out) {
  if (!out) return E_INVALIDARG;
  *out = objectId_;
  return S_OK;
}

HRESULT HostIdentity::QueryExtension(IUnknown** out) {
  if (out) *out = nullptr;
  return S_FALSE;
}

HRESULT HostIdentity::GetContextList(IGuidList** out) {
  if (!out) return E_INVALIDARG;
  *out = ContextList();
  // A failed creation leaves NULL in *out, and the next call tries again because contexts_ is
  // still empty.
  if (!*out) return E_FAIL;
  (*out)->AddRef();
  return S_OK;
}
