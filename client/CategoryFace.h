// CategoryFace: the client's face on one category. Failures are reported and give an empty face,
// an empty name or GUID_NULL; nothing is thrown.
#pragma once

#include <string>

#include "Common/COM/FaceQI.h"
#include "Common/COM/guid.h"
#include "client/CategoryEnumFace.h"
#include "curator/interfaces/Category.h"

class CategoryFace {
 public:
  CategoryFace() = default;
  // The category with that id; when there is none and a parent is given, a new subcategory of
  // the parent with that id.
  CategoryFace(const guid& id, ICategory* parent);

  // The category with that id; when there is none, a new subcategory of the parent with that id,
  // named `name` when one is given.
  void FindOrCreate(const guid& id, ICategory* parent, const char* name);
  // A new subcategory of parent: with the given id, or with an id the server makes (GUID_NULL).
  void CreateSubcategory(ICategory* parent, const guid& id);

  // The name; empty after failures. A failure other than E_UNEXPECTED is tried once more.
  std::string GetName();
  // The category's id; GUID_NULL when the face is empty or the call fails.
  guid GetID();
  // The subcategories; an empty face (reported) when they cannot be listed.
  CategoryEnumFace ListSubcats();

  FaceQI<ICategory> category;
};
