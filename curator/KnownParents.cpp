/*
 * Keeps parent lists in a map by category GUID.
 */
#include "curator/KnownParents.h"

namespace curator {

void KnownParents::Remember(const GUID& id, std::vector<GUID> parents) {
  if (parents_.size() >= kLimit && !parents_.count(id)) parents_.clear();
  parents_[id] = std::move(parents);
}

// The pointer leads into the map, so a later Remember or Forget can invalidate it.
const std::vector<GUID>* KnownParents::Find(const GUID& id) const {
  auto found = parents_.find(id);
  return found == parents_.end() ? nullptr : &found->second;
}

}  // namespace curator
