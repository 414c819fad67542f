/*
 * Answers which resource an object refers to through its locator, and where a resource lies
 * through its map. The two are bound separately, each when first needed, and a failed binding is
 * tried again by a later call that needs it.
 */
#include "client/ResourceProperty.h"

#include "Common/COM/CoTaskString.h"
#include "client/PelServices.h"
#include "store/interfaces/CoreKinds.h"

GUID ResourceProperty::GetResourceID(const GUID& resourceType) {
  // GUID_NULL is a kept answer too, which is why answered_ exists: a type that gave none is not
  // asked again until another type has been.
  if (answered_ && resourceType == lastType_) return lastAnswer_;
  GUID resource = GUID_NULL;
  if (locator_.IsEmpty()) object_.GetHandler(ArkID_ResourceMap, locator_);
  if (!locator_.IsEmpty() && locator_->GetResourceID(resourceType, &resource) != S_OK)
    resource = GUID_NULL;
  lastType_ = resourceType;
  lastAnswer_ = resource;
  answered_ = true;
  return resource;
}

bool ResourceProperty::BindResourceMap() {
  try {
    Interface<ICategory> category = PelServices().GetCategory(object_.id);
    Face<IResourceMap> map;
    if (!category.IsEmpty() &&
        FAILED(category->QueryInterface(IID_OF(IResourceMap), reinterpret_cast<void**>(&map.p))))
      map.p = nullptr;
    // A failed query replaces the held map with an empty one, while an exception before this line
    // leaves the old map in place.
    map_ = std::move(map);
  } catch (...) {
  }
  return !map_.IsEmpty();
}

ResourceProperty::Location ResourceProperty::GetResourceLocation(const GUID& resourceId) {
  Location answer;
  try {
    if (map_.IsEmpty() && !BindResourceMap()) return answer;
    CoTaskString location;
    const HRESULT hr = map_->GetResourceLocation(resourceId, &location.taskMem);
    location.AdoptTaskMem();
    answer.succeeded = SUCCEEDED(hr);
    if (answer.succeeded) answer.location = location.text;
  } catch (...) {
    // Copying the text can throw after succeeded was set, so the whole answer is reset.
    answer = Location();
  }
  return answer;
}

HRESULT ResourceProperty::MapResourceLocation(const GUID& resourceId, const std::string& location) {
  try {
    if (map_.IsEmpty() && !BindResourceMap()) return E_FAIL;
    std::string text = location;
    return map_->MapResourceLocation(resourceId, text.data());
  } catch (...) {
    return E_UNEXPECTED;
  }
}
