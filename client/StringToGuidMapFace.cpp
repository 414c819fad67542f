/*
 * Looks up ids by name and names by id in the string-to-GUID map installed on a category. Attach
 * fetches the map and Create installs one where it is lacking. The face owns one reference on
 * map_, a plain pointer, so copying, assignment and destruction count by hand. Without a map the
 * lookups come back empty and Commit fails.
 */
#include "client/StringToGuidMapFace.h"

#include "Common/COM/Face.h"
#include "client/CuratorFace.h"

StringToGuidMapFace::StringToGuidMapFace(const StringToGuidMapFace& other)
    : map_(other.map_), category_(other.category_) {
  if (map_) map_->AddRef();
}

StringToGuidMapFace& StringToGuidMapFace::operator=(const StringToGuidMapFace& other) {
  // AddRef comes before Release for the sake of self-assignment: a count of 1 goes to 2 and back
  // to 1, where the other order would reach 0 and destroy the map.
  if (other.map_) other.map_->AddRef();
  if (map_) map_->Release();
  map_ = other.map_;
  category_ = other.category_;
  return *this;
}

StringToGuidMapFace::~StringToGuidMapFace() {
  if (map_) map_->Release();
}

void StringToGuidMapFace::Attach(const guid& category) {
  category_ = category;
  if (map_) return;
  FaceQI<ICategory> holder = CuratorFace().GetCategoryIDed(category);
  if (holder.IsEmpty()) return;
  IStringToGuidMap* map = nullptr;
  // The reference from the query passes straight to map_. A category without the handler is no
  // error here: map_ stays null, and Create relies on that.
  if (SUCCEEDED(holder->QueryInterface(IID_OF(IStringToGuidMap), reinterpret_cast<void**>(&map))))
    map_ = map;
}

ObjectEnumFace StringToGuidMapFace::ListIDs(const char* name) {
  IObjectEnum* ids = nullptr;
  if (map_ && FAILED(map_->ListIDs(name, &ids))) ids = nullptr;
  return ObjectEnumFace::Adopt(ids);
}

guid StringToGuidMapFace::FindFirst(const char* name) {
  ObjectEnumFace ids = ListIDs(name);
  // GUID_NULL covers a missing map, a failed listing and an unlisted name alike.
  if (ids.IsEmpty() || ids->HasMore() != S_OK) return guid(GUID_NULL);
  return ids.GetNext();
}

StringEnumFace StringToGuidMapFace::ListNames(const GUID& id) {
  IStringEnum* names = nullptr;
  // A null enumerator becomes an empty face, whose Next returns false, so FirstName then gives an
  // empty string.
  if (map_ && FAILED(map_->ListNames(id, &names))) names = nullptr;
  return StringEnumFace::Adopt(names);
}

std::string StringToGuidMapFace::FirstName(const GUID& id) {
  std::string first;
  ListNames(id).Next(first);
  return first;
}

HRESULT StringToGuidMapFace::Commit() {
  if (!map_) return E_FAIL;
  Face<IPelPersist> persist;
  HRESULT hr = map_->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist.p));
  if (FAILED(hr)) {
    persist.p = nullptr;
    return hr;
  }
  return persist->Commit();
}

bool StringToGuidMapFace::Create(const guid& category) {
  try {
    // Tried first so that a category that already has a map does not get a second handler.
    Attach(category);
    if (map_) return true;
    FaceQI<ICategory> holder = CuratorFace().GetCategoryIDed(category);
    if (holder.IsEmpty()) return false;
    HRESULT hr = holder->AddHandler(CLSID_StringToGuidMap);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return false;
    }
    // AddHandler returns no map pointer, so the new handler is fetched by attaching again.
    Attach(category);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Creating String To Guid Map on Category.");
  }
  return map_ != nullptr;
}
