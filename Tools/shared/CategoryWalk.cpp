#include "Tools/shared/CategoryWalk.h"

#include <vector>

#include "Common/COM/Face.h"

namespace {

// The category's subcategories in list order; false when they cannot be had.
bool Subcategories(ICategory* category, std::vector<Face<ICategory>>* out) {
  Face<ICategoryEnum> subcats;
  if (FAILED(category->ListSubcats(&subcats.p)) || !subcats.p) {
    subcats.p = nullptr;
    return false;
  }
  while (subcats->HasMore() == S_OK) {
    Face<ICategory> next;
    if (FAILED(subcats->GetNext(&next.p)) || !next.p) {
      next.p = nullptr;
      return false;
    }
    out->push_back(std::move(next));
  }
  return true;
}

}  // namespace

void CategoryWalk::Walk(ICategory* start) {
  if (!start) return;
  // Depth first in list order, on a stack of its own: a deep tree needs no deep recursion.
  std::vector<Face<ICategory>> pending{Face<ICategory>(start)};
  while (!pending.empty()) {
    Face<ICategory> category = std::move(pending.back());
    pending.pop_back();
    GUID id = GUID_NULL;
    if (FAILED(category->GetID(&id))) {
      ++failures;
      continue;
    }
    if (!visited.insert(id).second) continue;
    if (onCategory && !onCategory(category)) continue;

    Face<IObjectEnum> objects;
    if (!withObjects) {
      // Categories only.
    } else if (FAILED(category->ListDecreed(&objects.p)) || !objects.p) {
      objects.p = nullptr;
      ++failures;
    } else {
      GUID object = GUID_NULL;
      while (objects->HasMore() == S_OK && objects->GetNext(&object) == S_OK)
        if (visited.insert(object).second && onObject) onObject(object);
    }

    std::vector<Face<ICategory>> subcats;
    if (!Subcategories(category, &subcats)) ++failures;
    for (auto it = subcats.rbegin(); it != subcats.rend(); ++it) pending.push_back(std::move(*it));
  }
}
