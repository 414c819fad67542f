/*
 * Keeps the last known state of each departed category in a map by GUID.
 */
#include "curator/DepartedCategories.h"

namespace curator {

void DepartedCategories::Remember(const GUID& id, Departed departed) {
  // Replacing a known id does not grow the map, so nothing is dropped.
  if (departed_.size() >= kLimit && !departed_.count(id)) departed_.clear();
  departed_[id] = std::move(departed);
}

const DepartedCategories::Departed* DepartedCategories::Find(const GUID& id) const {
  auto found = departed_.find(id);
  return found == departed_.end() ? nullptr : &found->second;
}

}  // namespace curator
