// CategoryWalk: a walk down the category tree through the server, each category once (one with
// several parents at the first place the walk meets it), subcategories in list order, with each
// object of the categories' object lists offered once. The database tools walk this way to
// repair and upgrade every category and object that the user's tree reaches.
//
//   CategoryWalk walk;
//   walk.onObject = [&](const GUID& id) { Rename(id); };
//   walk.Walk(categoryTree);
//
// Categories and objects count as visited in one set: an object that is also a category is
// offered once, whichever it was met as first.
#pragma once

#include <functional>
#include <unordered_set>

#include "curator/interfaces/Category.h"
#include "platform/base/guid.h"

class CategoryWalk {
 public:
  // Called for each category when the walk enters it, before its objects; false skips its objects
  // and subcategories.
  std::function<bool(ICategory*)> onCategory;
  // Called for each object the walk meets that was not visited yet (objects are marked visited
  // before the call). Exceptions from it are the caller's: the walk does not catch them.
  std::function<void(const GUID&)> onObject;
  // Whether the categories' object lists are read at all (a walk over categories alone saves the
  // calls).
  bool withObjects = true;

  // Walks from `start` (NULL: nothing). A category whose id, objects or subcategories cannot be
  // listed is counted in failures and the walk goes on with the rest.
  void Walk(ICategory* start);

  // Forgets what was visited (Walk keeps adding to the set otherwise).
  void Reset() {
    visited.clear();
    failures = 0;
  }

  std::unordered_set<GUID, GuidHash> visited;
  int failures = 0;
};
