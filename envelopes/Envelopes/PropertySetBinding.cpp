/*
 * Hands out a stored object's property set, opening an object known only by its GUID on the first
 * request and keeping the outcome.
 */
#include "envelopes/Envelopes/PropertySetBinding.h"

PropertySetBinding::PropertySetBinding(IPropertySet* props) : objectID_(GUID_NULL), opened_(true) {
  props_ = props;
}

PropertySetBinding::PropertySetBinding(const GUID& objectID) : objectID_(objectID) {}

IPropertySet* PropertySetBinding::PropertySet() {
  if (!opened_) {
    // Set before the attempt, so an open that fails is not tried again.
    opened_ = true;
    item_ = PelItemFace(objectID_);
    if (!item_.IsEmpty()) props_ = item_.GetPropertySet();
  }
  return props_.p;
}

IPelItem* PropertySetBinding::Item() {
  PropertySet();
  return item_.p;
}
