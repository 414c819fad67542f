// Opening a handler's properties: every handler method opens the property it needs and releases it
// before returning; a stream so obtained stands at offset 0.
#pragma once

#include "Common/COM/Face.h"
#include "store/interfaces/PropertySet.h"

namespace corekinds {

// IPropertySet::OpenProperty (a missing property is not created); its result (E_FAIL when it
// succeeds without a property).
inline HRESULT OpenProperty(IPropertySet* set, const GUID& id, Face<IProperty>& out) {
  out.Release();
  HRESULT hr = set->OpenProperty(id, &out.p);
  if (FAILED(hr)) out.p = nullptr;
  return SUCCEEDED(hr) && !out.p ? E_FAIL : hr;
}

// IPropertySet::OpenOrCreateProp; its result.
inline HRESULT OpenOrCreateProperty(IPropertySet* set, const GUID& id, Face<IProperty>& out) {
  out.Release();
  HRESULT hr = set->OpenOrCreateProp(id, &out.p);
  if (FAILED(hr)) out.p = nullptr;
  return SUCCEEDED(hr) && !out.p ? E_FAIL : hr;
}

}  // namespace corekinds
