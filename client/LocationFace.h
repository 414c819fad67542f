// LocationFace: a face on a string-to-GUID index whose strings are locations (file paths or
// URLs mapped to objects); by default the index of file paths ("UNCToObjMap").
#pragma once

#include <string>

#include "client/StringToGuidMapFace.h"
#include "store/interfaces/CoreKinds.h"

class LocationFace : public StringToGuidMapFace {
 public:
  explicit LocationFace(const GUID& index = ArkID_UNCToObjMap) : StringToGuidMapFace(index) {}

  // The first location under which the index lists the object; empty when none.
  std::string FirstLocationOf(const GUID& id) { return FirstName(id); }
};
