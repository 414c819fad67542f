/*
 * Finds or creates one category and reads its name, id and subcategories. Lookups go through a
 * CuratorFace made for that call, while creation goes through the parent. Both leave their result
 * in the category member, which the getters test before they use it.
 */
#include "client/CategoryFace.h"

#include "Common/COM/CoTaskString.h"
#include "client/CuratorFace.h"

CategoryFace::CategoryFace(const guid& id, ICategory* parent) {
  category = CuratorFace().GetCategoryIDed(id);
  if (category.IsEmpty() && parent) CreateSubcategory(parent, id);
}

void CategoryFace::FindOrCreate(const guid& id, ICategory* parent, const char* name) {
  category = CuratorFace().GetCategoryIDed(id);
  if (!category.IsEmpty()) return;
  CreateSubcategory(parent, id);
  // Reached only for a category that was just created; one found above keeps the name it has.
  if (!category.IsEmpty() && name) {
    HRESULT hr = category->SetName(name);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  }
}

void CategoryFace::CreateSubcategory(ICategory* parent, const guid& id) {
  // The create calls below write straight into category.p, so a reference still held there would
  // be overwritten and leak.
  category.Release();
  if (!parent) return;
  if (id != GUID_NULL) {
    HRESULT hr = parent->CreateSubcatIDed(id, &category.p);
    if (FAILED(hr)) {
      // Cleared so that the face does not later release whatever a failed call left in the
      // pointer.
      category.p = nullptr;
      REPORT_HRESULT(hr);
    }
  } else {
    HRESULT hr = parent->CreateSubcat(&category.p);
    if (FAILED(hr)) {
      category.p = nullptr;
      REPORT_HRESULT(hr);
    }
  }
}

std::string CategoryFace::GetName() {
  if (category.IsEmpty()) return {};
  CoTaskString name;
  HRESULT hr = category->GetName(&name.taskMem);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    if (hr == E_UNEXPECTED) return {};
    hr = category->GetName(&name.taskMem);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return {};
    }
  }
  name.AdoptTaskMem();
  return name.text;
}

guid CategoryFace::GetID() {
  GUID id = GUID_NULL;
  if (category.IsEmpty() || FAILED(category->GetID(&id))) return guid(GUID_NULL);
  return guid(id);
}

CategoryEnumFace CategoryFace::ListSubcats() {
  ICategoryEnum* subcats = nullptr;
  HRESULT hr = category.IsEmpty() ? PEL_E_EMPTYINTERFACE : category->ListSubcats(&subcats);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    subcats = nullptr;
  }
  // Adopt takes over the reference ListSubcats returned, so it is not released here.
  return CategoryEnumFace::Adopt(subcats);
}
