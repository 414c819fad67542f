// What the server knows of the categories that left memory, as they were when they left: the name
// and, when it was read, the parent list. A category is only changed while it is in memory, so
// what is kept here stays true until the category is loaded again (or deleted, when it is
// forgotten). A lookup by GUID makes the category from it without reading its stored object
// (which is opened on first need), and a change announced on the ancestors of a category passes
// those that are not in memory (they have no sinks) without loading them. Bounded: past kLimit
// categories everything is dropped and gathered again.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/guid.h"

namespace curator {

class DepartedCategories {
 public:
  static constexpr size_t kLimit = 1 << 17;

  struct Departed {
    std::string name;
    std::optional<std::vector<GUID>> parents;  // none when the list was not read
  };

  // The category left memory so.
  void Remember(const GUID& id, Departed departed);
  // The category is deleted.
  void Forget(const GUID& id) { departed_.erase(id); }
  // What the category left memory with; NULL when it is not known.
  const Departed* Find(const GUID& id) const;

 private:
  std::unordered_map<GUID, Departed, GuidHash> departed_;
};

}  // namespace curator
