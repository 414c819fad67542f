// StringEnumFace: a face on a string enumerator (the names an index lists for an object).
#pragma once

#include <string>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/FaceQI.h"
#include "store/interfaces/StringToGuidMap.h"

class StringEnumFace : public FaceQI<IStringEnum> {
 public:
  StringEnumFace() = default;
  // Takes over one reference on the enumerator (NULL gives an empty face).
  static StringEnumFace Adopt(IStringEnum* enumerator) {
    StringEnumFace face;
    face.p = enumerator;
    return face;
  }

  // The next string into `out`; false at the end, when the face is empty or the call fails.
  bool Next(std::string& out) {
    if (!p || p->HasMore() != S_OK) return false;
    CoTaskString next;
    if (FAILED(p->GetNext(&next.taskMem))) return false;
    next.AdoptTaskMem();
    out = next.text;
    return true;
  }
};
