/*
 * Answers and changes resource locations through a private string-to-GUID index in which the
 * location is the string and the resource the GUID, so a lookup goes backwards, from GUID to
 * string. SetObject replaces the index along with the binding, and the lookup methods call
 * EnsureMap to try again if it could not be created then. Commit and Revert are passed on to the
 * index, which holds the mappings.
 */
#include "store/CoreKinds/ResourceMap.h"

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"

namespace {

template <class I>
Face<I> Query(IUnknown* source) {
  Face<I> out;
  if (FAILED(source->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&out.p)))) out.p = nullptr;
  return out;
}

// The first location mapped to resID (the newest), task-allocated; E_FAIL when there is none.
HRESULT FirstLocation(IStringToGuidMap* map, const GUID& resID, LPSTR* location) {
  *location = nullptr;
  Face<IStringEnum> names;
  if (FAILED(map->ListNames(resID, &names.p)) || !names.p) {
    names.p = nullptr;
    return E_FAIL;
  }
  // HasMore is compared with S_OK because a plain "no" such as S_FALSE would pass a SUCCEEDED
  // test.
  if (names->HasMore() != S_OK) return E_FAIL;
  HRESULT hr = names->GetNext(location);
  if (FAILED(hr)) *location = nullptr;
  return hr;
}

}  // namespace

bool ResourceMap::EnsureMap() {
  if (!map_.IsEmpty()) return true;
  HRESULT hr =
      CoCreateInstance(CLSID_StringToGuidMap, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                       IID_OF(IStringToGuidMap), reinterpret_cast<void**>(&map_.p));
  if (FAILED(hr) || !map_.p) {
    // Leaving map_ empty lets a later call try the creation again.
    map_.p = nullptr;
    REPORT_HRESULT(hr);
    return false;
  }
  // A stored table that cannot be loaded leaves the index empty; it then never saves over it.
  Face<IPelPersist> persist = Query<IPelPersist>(map_);
  if (!persist.IsEmpty()) persist->SetObject(PropertySet(), ObjectID());
  return true;
}

HRESULT ResourceMap::SetObject(IPropertySet* iPropSet, GUID objectID) {
  try {
    HRESULT hr = PelHandler::SetObject(iPropSet, objectID);
    if (FAILED(hr)) return hr;
    // The old index must go before EnsureMap runs, which would otherwise find it and return at
    // once, leaving it on the earlier binding.
    map_.Release();
    // A failed creation does not fail the binding; the methods that need the index answer E_FAIL
    // if it still cannot be made.
    if (IsBound()) EnsureMap();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ResourceMap::Commit() {
  try {
    if (map_.IsEmpty()) return S_OK;
    Face<IPelPersist> persist = Query<IPelPersist>(map_);
    if (persist.IsEmpty()) return S_OK;
    HRESULT hr = persist->Commit();
    // Other success codes, such as S_FALSE, are flattened to S_OK.
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ResourceMap::Revert() {
  try {
    if (map_.IsEmpty()) return S_FALSE;
    Face<IPelPersist> persist = Query<IPelPersist>(map_);
    return persist.IsEmpty() ? S_FALSE : persist->Revert();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ResourceMap::GetResourceLocation(GUID resID, LPSTR* location) {
  if (!location) return E_INVALIDARG;
  *location = nullptr;
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    if (!EnsureMap()) return E_FAIL;
    return FirstLocation(map_, resID, location);
  } catch (...) {
    *location = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT ResourceMap::MapResourceLocation(GUID resID, LPSTR location) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    if (!EnsureMap()) return E_FAIL;
    CoTaskString old;
    if (SUCCEEDED(FirstLocation(map_, resID, &old.taskMem))) {
      old.AdoptTaskMem();
      // A resource that has a location is moved rather than given a second one: with R at "a",
      // mapping R to "b" calls Rename("a", "b", R). Only the location that FirstLocation finds is
      // replaced.
      return map_->Rename(old.c_str(), location, resID);
    }
    return map_->Map(location, resID);
  } catch (...) {
    return E_UNEXPECTED;
  }
}
