// ObjectList: the objects of a cached category in the server's order, with a hash index beside the
// list, so that adding an object (which skips one already listed) and testing membership take
// constant time, and a category of n objects is built in O(n).
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/base/guid.h"

class ObjectList {
 public:
  // Appends id unless it is listed; whether it was added.
  bool Add(const GUID& id) {
    if (!index_.insert(id).second) return false;
    ids_.push_back(id);
    return true;
  }
  // Removes id; whether it was listed.
  bool Remove(const GUID& id) {
    if (index_.erase(id) == 0) return false;
    for (auto it = ids_.begin(); it != ids_.end(); ++it) {
      if (*it == id) {
        ids_.erase(it);
        break;
      }
    }
    return true;
  }
  bool Contains(const GUID& id) const { return index_.count(id) != 0; }
  void Reserve(size_t n) {
    ids_.reserve(n);
    index_.reserve(n);
  }

  bool IsEmpty() const { return ids_.empty(); }
  size_t Size() const { return ids_.size(); }
  const std::vector<GUID>& Ids() const { return ids_; }

 private:
  std::vector<GUID> ids_;
  std::unordered_set<GUID, GuidHash> index_;
};
