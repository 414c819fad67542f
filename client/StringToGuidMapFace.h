// StringToGuidMapFace: the client's face on the string-to-GUID index that a type category
// carries (for example the index from file paths to objects).
#pragma once

#include "Common/COM/guid.h"
#include "client/ObjectEnumFace.h"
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

  bool IsBound() const { return map_ != nullptr; }

 private:
  IStringToGuidMap* map_ = nullptr;
  GUID category_ = GUID_NULL;
};
