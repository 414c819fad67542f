/*
 * Stores and resolves an object's resource references in two stages: a private GUID handler turns
 * a resource type into a resource GUID, and the server's resource table turns that GUID into a
 * location. The GUID handler is created on first use and kept until the next successful SetObject,
 * while the table is looked up for each request. S_FALSE means that there is no reference, so
 * results must be compared with S_OK.
 */
#include "store/CoreKinds/ResourceLocator.h"

#include "Common/ReportMacros.h"
#include "store/CoreKinds/GuidHandler.h"
#include "store/CoreKinds/HandlerLinks.h"
#include "store/interfaces/CoreKinds.h"

using namespace corekinds;

bool ResourceLocator::EnsureGuidHandler() {
  if (!guids_.IsEmpty()) return true;
  // The library's own class, stand-alone.
  IUnknown* handler = (new GuidHandler(nullptr))->NonDelegatingUnknown();
  // This reference keeps the new handler alive during the two queries; after the Release below,
  // guids_ is what holds it. Callers check IsBound first, because the handler is given the current
  // binding here and not again.
  handler->AddRef();
  HRESULT hr = handler->QueryInterface(IID_OF(IGuidHandler), reinterpret_cast<void**>(&guids_.p));
  if (FAILED(hr)) guids_.p = nullptr;
  IPelPersist* persist = nullptr;
  if (SUCCEEDED(handler->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)))) {
    persist->SetObject(PropertySet(), ObjectID());
    persist->Release();
  }
  handler->Release();
  return !guids_.IsEmpty();
}

HRESULT ResourceLocator::SetObject(IPropertySet* iPropSet, GUID objectID) {
  HRESULT hr = PelHandler::SetObject(iPropSet, objectID);
  // The old GUID handler is still bound to the earlier property set, so it is dropped and the next
  // use makes one for the new binding.
  if (SUCCEEDED(hr)) guids_.Release();
  return hr;
}

HRESULT ResourceLocator::SetResource(GUID resType, GUID resID) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    if (!EnsureGuidHandler()) return E_FAIL;
    HRESULT hr = guids_->GuidToProp(resType, resID);
    if (SUCCEEDED(hr)) ReportPropertyChange(ObjectID(), resType);
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ResourceLocator::GetResourceID(GUID resType, GUID* resID) {
  if (!resID) return E_INVALIDARG;
  *resID = GUID_NULL;
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    if (!EnsureGuidHandler()) return E_FAIL;
    // A local result keeps *resID at GUID_NULL on each path that does not return S_OK.
    GUID found = GUID_NULL;
    HRESULT hr = guids_->GuidFromProp(resType, &found);
    if (hr == PEL_E_NOSUCHPROPERTY) return S_FALSE;
    if (FAILED(hr)) return E_FAIL;
    if (found == GUID_NULL) return S_FALSE;
    *resID = found;
    return S_OK;
  } catch (...) {
    *resID = GUID_NULL;
    return E_UNEXPECTED;
  }
}

HRESULT ResourceLocator::GetLocationFor(GUID resType, LPSTR* Path) {
  if (!Path) return E_INVALIDARG;
  *Path = nullptr;
  try {
    GUID resource = GUID_NULL;
    HRESULT hr = GetResourceID(resType, &resource);
    // Not FAILED(hr): S_FALSE is a success code, and testing for failure would go on to look up
    // GUID_NULL in the table. An unbound handler also ends here, with GetResourceID's status.
    if (hr != S_OK) return hr;
    Face<IResourceMap> table;
    hr = QueryServerCategory(ArkID_ResourceMap, IID_OF(IResourceMap),
                             reinterpret_cast<void**>(&table.p));
    if (FAILED(hr)) {
      table.p = nullptr;
      return hr;
    }
    LPSTR location = nullptr;
    hr = table->GetResourceLocation(resource, &location);
    if (FAILED(hr)) return hr;
    if (!location) return E_FAIL;
    *Path = location;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
