/*
 * Puts search results into a category and empties it again. AddResults asks the category tree
 * about each id to choose between subcategory and object. EmptyResultCategory takes both kinds
 * out, and first has KeepIfLast add an item to "Removed Items" when the emptied category is its
 * only known parent. Ids are copied into vectors before the category is changed, so no enumerator
 * is in use while entries go.
 */
#include "search/Scout/ResultCategory.h"

#include "Common/COM/Face.h"
#include "Common/COM/Interface.h"
#include "Common/ReportMacros.h"
#include "client/PelItemFace.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "userarks/interfaces/UIArks.h"

namespace {

// The category with the id, through the server; empty when there is none.
Face<ICategory> CategoryOf(const GUID& id) {
  Interface<ICategory> found = PelServices().GetCategory(id);
  return Face<ICategory>(found.p);
}

// Whether the item has a parent besides the category `holder`.
bool HasOtherParent(const GUID& item, bool isCategory, const GUID& holder) {
  // True means that KeepIfLast does nothing, and parents that cannot be listed count as true.
  // Parents {holder} give false, {holder, X} true, and an empty list false.
  std::vector<GUID> parents;
  if (isCategory) {
    Face<ICategory> category = CategoryOf(item);
    Face<IObjectEnum> ids;
    if (!category.p || FAILED(category->ListParentSet(&ids.p)) || !ids.p) return true;
    parents = ListIds(ids.p);
  } else {
    PelItemFace object{guid(item)};
    if (object.IsEmpty()) return true;  // nothing to lose, or nothing known: left alone
    FaceQI<IGuidList> list = object.GetParentList();
    Face<IObjectEnum> ids;
    if (list.IsEmpty() || FAILED(list->ListGuids(&ids.p)) || !ids.p) return true;
    parents = ListIds(ids.p);
  }
  for (const GUID& parent : parents)
    if (parent != holder) return true;
  return false;
}

// Keeps the item in "Removed Items" when the holder is its only parent.
void KeepIfLast(const GUID& item, bool isCategory, const GUID& holder) {
  if (HasOtherParent(item, isCategory, holder)) return;
  Face<ICategory> removed = CategoryOf(ArkID_RemovedItems);
  if (!removed.p) return;
  const HRESULT hr = isCategory ? removed->AddSubcat(item) : removed->AddObject(item);
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

}  // namespace

std::vector<GUID> ListIds(IObjectEnum* ids) {
  std::vector<GUID> out;
  while (ids && ids->HasMore() == S_OK) {
    GUID id = GUID_NULL;
    // A failed read ends the list early; the ids read so far are still returned.
    if (ids->GetNext(&id) != S_OK) break;
    out.push_back(id);
  }
  return out;
}

void AddResults(ICategory* category, IGuidList* results) {
  Interface<IUIArks> tree(
      InterfaceQuery{PelServices().GetUICategories(ArkID_CategoryTree), IID_OF(IUIArks), true});
  Face<IObjectEnum> ids;
  const HRESULT listed = results ? results->ListGuids(&ids.p) : E_POINTER;
  // Thrown before the first add, so a null or unreadable result list leaves the category as it
  // was.
  if (FAILED(listed) || !ids.p) throw InterfaceExcep(listed, results, IID_OF(IGuidList));
  for (const GUID& id : ListIds(ids.p)) {
    // Only S_OK makes the id a subcategory; any other answer, a failure included, adds it as an
    // object.
    if (tree->HasCategory(id) == S_OK)
      category->AddSubcat(id);
    else
      category->AddObject(id);
  }
}

void EmptyResultCategory(ICategory* category, const GUID& id) {
  if (!category) return;
  Face<IObjectEnum> objects;
  if (SUCCEEDED(category->ListDecreed(&objects.p)) && objects.p) {
    for (const GUID& object : ListIds(objects.p)) {
      // Goes before ForgetObject, while the category still counts as a parent. The id must be the
      // category's own, or that parent would look like another one.
      KeepIfLast(object, false, id);
      category->ForgetObject(object);
    }
  } else {
    objects.p = nullptr;
  }
  Face<ICategoryEnum> subcategories;
  std::vector<GUID> children;
  if (SUCCEEDED(category->ListSubcats(&subcategories.p)) && subcategories.p) {
    while (subcategories->HasMore() == S_OK) {
      Face<ICategory> child;
      if (FAILED(subcategories->GetNext(&child.p)) || !child.p) break;
      GUID childId = GUID_NULL;
      // A child whose id cannot be read is passed over and stays in the category.
      if (SUCCEEDED(child->GetID(&childId))) children.push_back(childId);
    }
  } else {
    subcategories.p = nullptr;
  }
  for (const GUID& child : children) {
    KeepIfLast(child, true, id);
    category->ForgetSubcat(child);
  }
}
