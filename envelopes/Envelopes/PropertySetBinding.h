// PropertySetBinding: what an envelope handler is bound to: a stored object's property set, as
// the object that aggregates the handler hands it over, or an object known by its GUID alone,
// opened through an object face when it is first needed. Counted; shared by whoever holds it.
#pragma once

#include "Common/COM/FaceQI.h"
#include "Common/COM/RefCounted.h"
#include "Common/COM/guid.h"
#include "client/PelItemFace.h"
#include "store/interfaces/PropertySet.h"

class PropertySetBinding : public RefCounted {
 public:
  // The property set as handed over; the object's GUID is not known (GUID_NULL).
  explicit PropertySetBinding(IPropertySet* props);
  // The object with that GUID, opened when its property set is first asked for.
  explicit PropertySetBinding(const GUID& objectID);

  // The property set; NULL when the object cannot be opened.
  IPropertySet* PropertySet();
  // The object (only for a binding made from a GUID); NULL when it cannot be opened.
  IPelItem* Item();
  const guid& ObjectID() const { return objectID_; }

 private:
  guid objectID_;
  PelItemFace item_;
  Face<IPropertySet> props_;
  bool opened_ = false;
};
