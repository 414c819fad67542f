/*
 * Undoes a removal once an item has been filed back into the tree: ids that both "Removed Items"
 * and the target list are forgotten from the former. A breadth-first climb over the server's
 * parent lists first decides whether the target qualifies, and if it does not, nothing is touched.
 * The filing must be done before the call, because an id the target does not list yet is passed
 * over.
 */
#include "picker/ArkChooser/FiledFromRemovedItems.h"

#include <deque>
#include <set>

#include "client/StockIds.h"
#include "picker/ArkChooser/BoundedWalks.h"

namespace {

// Whether a path of parents leads from the category up to "The Category tree" without passing
// "Removed Items" or the Bit Bucket.
bool InTreeOutsideRemovedItems(ArkTreeSource& source, const GUID& category) {
  // Ids already queued, so a category reached by two paths or through a cycle is expanded once.
  // Its size also bounds the climb: at kMaxWalkedEntries the answer is false.
  std::set<GUID, GuidLess> seen{category};
  std::deque<GUID> next{category};
  while (!next.empty() && seen.size() < kMaxWalkedEntries) {
    const GUID at = next.front();
    next.pop_front();
    if (at == ArkID_CategoryTree) return true;
    // Ends this path only; others still queued may reach the tree.
    if (at == ArkID_RemovedItems || at == ArkID_BitBucket) continue;
    Face<ICategory> held = source.GetCategory(at);
    Face<IObjectEnum> parents;
    if (!held.p || FAILED(held->ListParentSet(&parents.p)) || !parents.p) {
      parents.p = nullptr;
      continue;
    }
    while (parents->HasMore() == S_OK && seen.size() < kMaxWalkedEntries) {
      GUID parent = GUID_NULL;
      if (parents->GetNext(&parent) != S_OK) break;
      if (seen.insert(parent).second) next.push_back(parent);
    }
  }
  return false;
}

}  // namespace

bool CategoryHolds(ICategory* category, const GUID& id, bool* isCategory) {
  if (!category) return false;
  Face<ICategoryEnum> subcats;
  // Compared with S_OK because S_FALSE also passes SUCCEEDED.
  if (SUCCEEDED(category->ListSubcats(&subcats.p)) && subcats.p && subcats->HasObject(id) == S_OK) {
    if (isCategory) *isCategory = true;
    return true;
  }
  subcats.p = nullptr;
  Face<IObjectEnum> objects;
  if (SUCCEEDED(category->ListDecreed(&objects.p)) && objects.p && objects->HasObject(id) == S_OK) {
    if (isCategory) *isCategory = false;
    return true;
  }
  objects.p = nullptr;
  return false;
}

size_t TakeFiledOutOfRemovedItems(ArkTreeSource& source, const GUID& target,
                                  const std::vector<GUID>& ids) {
  if (ids.empty() || !InTreeOutsideRemovedItems(source, target)) return 0;
  Face<ICategory> removed = source.GetCategory(ArkID_RemovedItems);
  Face<ICategory> into = source.GetCategory(target);
  if (!removed.p || !into.p) return 0;
  size_t taken = 0;
  for (const GUID& id : ids) {
    bool isCategory = false;
    if (id == target || !CategoryHolds(removed.p, id, &isCategory) || !CategoryHolds(into.p, id))
      continue;
    // The orphanage, asked by the server, finds the item under the target and keeps it.
    const HRESULT hr = isCategory ? removed->ForgetSubcat(id) : removed->ForgetObject(id);
    // A refused forget is not counted and does not stop the remaining ids.
    if (SUCCEEDED(hr)) ++taken;
  }
  return taken;
}
