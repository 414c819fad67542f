// PelItemFace: the face on one stored object, an in-process PelItem bound to the object. Failures
// are reported and leave the face empty; nothing is thrown.
#pragma once

#include "Common/COM/FaceQI.h"
#include "Common/COM/guid.h"
#include "store/interfaces/PelItem.h"

class PelItemFace : public FaceQI<IPelItem> {
 public:
  PelItemFace() = default;
  // The stored object with that id; empty when it cannot be opened.
  explicit PelItemFace(const guid& id);
  // The stored object with that id, created with exactly that id in the category's store when it
  // does not exist; either way it is then added to the category.
  PelItemFace(const guid& id, ICategory* inCat);

  // GUID_NULL when the face is empty or the call fails.
  guid GetID();
  FaceQI<IPropertySet> GetPropertySet();
  // A new list of the object's parent categories; empty (reported) when it cannot be had.
  FaceQI<IGuidList> GetParentList();

  // Aggregates the handler that the type category names for I into the object and attaches
  // `into` to it. False (reported) when none could be aggregated.
  template <class I>
  bool AggregateHandler(const guid& typeCategory, LONG depth, FaceQI<I>& into) {
    HRESULT hr = p ? p->AggregateHandler(typeCategory, depth, IID_OF(I)) : PEL_E_EMPTYINTERFACE;
    if (SUCCEEDED(hr)) return into.Attach(p);
    ReportAggregateFailure(typeCategory, depth, IID_OF(I), hr);
    return false;
  }

 private:
  void ReportAggregateFailure(const GUID& typeCategory, LONG depth, const IID& iid, HRESULT hr);
};
