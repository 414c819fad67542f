// ObjectEnumFace: a face on a GUID enumerator. Callers test IObjectEnum::HasMore (S_OK while more
// remain) before taking the next GUID.
#pragma once

#include "Common/COM/FaceQI.h"
#include "Common/COM/guid.h"
#include "store/interfaces/GuidCollections.h"

class ObjectEnumFace : public FaceQI<IObjectEnum> {
 public:
  ObjectEnumFace() = default;
  // Takes over one reference on the enumerator (NULL gives an empty face).
  static ObjectEnumFace Adopt(IObjectEnum* enumerator) {
    ObjectEnumFace face;
    face.p = enumerator;
    return face;
  }

  // The next GUID; a failure is reported and gives GUID_NULL.
  guid GetNext() {
    GUID next = GUID_NULL;
    HRESULT hr = p ? p->GetNext(&next) : PEL_E_EMPTYINTERFACE;
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return guid(GUID_NULL);
    }
    return guid(next);
  }

  // The next GUID into `out`; false at the end (or when the face is empty or the call fails).
  bool GetNext(guid& out) {
    if (!p || p->HasMore() != S_OK) return false;
    GUID next = GUID_NULL;
    if (FAILED(p->GetNext(&next))) return false;
    out = guid(next);
    return true;
  }

  // Appends every GUID that remains to the list. What was appended stays when a call fails.
  void ListInto(IGuidList* list) {
    try {
      guid next(GUID_NULL);
      while (list && GetNext(next)) list->AddTail(next);
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught listing from an ObjectEnumFace.");
    }
  }
};
