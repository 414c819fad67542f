// Binding of a handler to a stored object. Every handler class (the typed handlers of CoreKinds,
// and the handlers of other components) answers IPelPersist: the object that aggregates the
// handler (a PelItem, or a server category) binds it to the object's property set before any
// typed call. A handler holds one reference on the bound set and none on its outer object.
#pragma once

#include "store/interfaces/PropertySet.h"

struct IPelPersist : IUnknown {
  // Binds the handler to iPropSet (NULL unbinds it) and objectID: adds a reference to the new set,
  // releases the one held before, then keeps the GUID. S_OK; E_UNEXPECTED when the reference
  // handling throws. Some handlers also load their state here.
  virtual HRESULT SetObject(IPropertySet* iPropSet, GUID objectID) = 0;
  // Makes unsaved state persistent. Handlers that write every value at once answer S_OK.
  virtual HRESULT Commit() = 0;
  // Drops unsaved state. Handlers without unsaved state answer S_FALSE.
  virtual HRESULT Revert() = 0;
};
TAMSEL_INTERFACE(IPelPersist, "{F0839700-4340-11D3-BD4B-00C0F01CA6A0}")
