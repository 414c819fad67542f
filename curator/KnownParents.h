// The parent lists of categories that have left memory, as they were when they left: a change
// announced on the ancestors of a category passes those that are not in memory (they have no
// sinks) without loading them. A category's parents change only while it is in memory, so a
// list kept here stays true until the category is loaded again, which takes its list from the
// store. Bounded: past kLimit categories the lists are dropped and gathered again.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/base/guid.h"

namespace curator {

class KnownParents {
 public:
  static constexpr size_t kLimit = 1 << 17;

  // The category left memory with these parents.
  void Remember(const GUID& id, std::vector<GUID> parents);
  // The category is deleted, or its list is not known.
  void Forget(const GUID& id) { parents_.erase(id); }
  // The parents the category left memory with; NULL when they are not known.
  const std::vector<GUID>* Find(const GUID& id) const;

 private:
  std::unordered_map<GUID, std::vector<GUID>, GuidHash> parents_;
};

}  // namespace curator
