// StringToGuidMapFace: the client's face on the string-to-GUID index that a type category
// carries (for example the index from file paths to objects).
#pragma once

#include <string>

#include "Common/COM/guid.h"
#include "client/ObjectEnumFace.h"
#include "client/StringEnumFace.h"
#include "store/interfaces/StringToGuidMap.h"

class StringToGuidMapFace {
 public:
  StringToGuidMapFace() = default;
  explicit StringToGuidMapFace(const guid& category) { Attach(category); }
  StringToGuidMapFace(const StringToGuidMapFace& other);
  StringToGuidMapFace& operator=(const StringToGuidMapFace& other);
  virtual ~StringToGuidMapFace();

  // Keeps the category's id; when no index is held yet, takes the category's index. Stays unbound
  // when the category or its index cannot be had.
  void Attach(const guid& category);
  // The GUIDs mapped to the text; an empty face, without a report, when the face is unbound or
  // the text is not mapped.
  ObjectEnumFace ListIDs(const char* name);
  // The first object mapped to the text; GUID_NULL when none.
  guid FindFirst(const char* name);
  // The strings mapped to the object, newest first; an empty face, without a report, when the
  // face is unbound or the object has none.
  StringEnumFace ListNames(const GUID& id);
  // The first string mapped to the object; empty when none.
  std::string FirstName(const GUID& id);
  // Installs an index (the StringToGuidMap handler class) on the category, then Attach; whether
  // the face is bound afterwards. A category that has an index keeps it.
  bool Create(const guid& category);

  // Writes the index (the IPelPersist::Commit of the handler that holds it). E_FAIL when unbound;
  // the commit's answer otherwise.
  HRESULT Commit();

  bool IsBound() const { return map_ != nullptr; }
  // The index (no reference added); NULL when unbound.
  IStringToGuidMap* Map() const { return map_; }

 private:
  IStringToGuidMap* map_ = nullptr;
  GUID category_ = GUID_NULL;
};
