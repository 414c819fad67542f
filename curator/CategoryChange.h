// A change of a category as it is announced to the category's listeners: what happened, and the
// ids and names it carries. Category::Notify hands it to the server's event hooks
// (CuratorHost::FireChange) on the changed category and on each of its ancestors.
#pragma once

#include <string>

#include "platform/base/guid.h"

namespace curator {

enum class ChangeKind {
  NameChange,      // ICategoryTreeEvents::OnNameChange(category, oldName, newName)
  CategoryAdd,     // ICategoryTreeEvents::OnCategoryAdd(parent, id)
  CategoryForget,  // ICategoryTreeEvents::OnCategoryForget(parent, id)
  ObjectAdd,       // ICategoryObjectEvents::OnObjectAdd(category, id)
  ObjectDel,       // ICategoryObjectEvents::OnObjectDel(category, id)
  PropChange,      // IObjectPropEvents::OnPropChange(id, propertyID)
  CuratorStart,    // ICuratorEvents::OnCuratorStart(), announced on the root
};

struct CategoryChange {
  ChangeKind kind;
  GUID category;  // the category the change happened to (the parent for CategoryAdd/Forget)
  GUID id{};      // the child or the object
  GUID propertyID{};
  std::string oldName;
  std::string newName;
};

}  // namespace curator
