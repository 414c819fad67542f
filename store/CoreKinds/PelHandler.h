// The base of every CoreKinds handler: aggregation into the object that needs it and the binding
// to that object's property set (IPelPersist). A handler holds one reference on the bound set and
// none on its outer object.
//
//   class GuidHandler final : public PelHandler<IGuidHandler> { ... };
//
// Handlers whose values are written at once keep the default Commit (S_OK) and Revert (S_FALSE);
// handlers with state of their own override SetObject, Commit and Revert.
#pragma once

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PelPersist.h"

template <class TypedInterface>
class PelHandler : public Aggregatable<TypedInterface, IPelPersist> {
 public:
  // outer: the controlling unknown when created aggregated, else NULL.
  explicit PelHandler(IUnknown* outer)
      : Aggregatable<TypedInterface, IPelPersist>(outer), outer_(outer) {}

  HRESULT SetObject(IPropertySet* iPropSet, GUID objectID) override {
    try {
      propertySet_ = iPropSet;  // adds the new reference, then releases the old one
      objectID_ = objectID;
      return S_OK;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }

 protected:
  bool IsBound() const { return !propertySet_.IsEmpty(); }
  IPropertySet* PropertySet() const { return propertySet_; }
  const GUID& ObjectID() const { return objectID_; }
  // The object this handler is aggregated into; NULL when it stands alone.
  IUnknown* Outer() const { return outer_; }

 private:
  Face<IPropertySet> propertySet_;
  GUID objectID_ = GUID_NULL;
  IUnknown* const outer_;
};
