// ResourceLocator: an object's references to resources, one resource GUID per resource type (a
// GUID property whose ID is the type), resolved to locations through the global resource table
// (the IResourceMap of the server's "ResourceMap" type category). The contract is
// IResourceLocator's (store/interfaces/ResourceHandlers.h).
#pragma once

#include "Common/COM/Face.h"
#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/ResourceHandlers.h"
#include "store/interfaces/TypedHandlers.h"

class ResourceLocator final : public PelHandler<IResourceLocator> {
 public:
  explicit ResourceLocator(IUnknown* outer) : PelHandler(outer) {}

  // Binds the handler; its private GUID handler is bound anew on next use.
  HRESULT SetObject(IPropertySet* iPropSet, GUID objectID) override;

  // Stores resID under resType; when that succeeded, reports the change of the property resType
  // to the clients. The store's result.
  HRESULT SetResource(GUID resType, GUID resID) override;
  // S_OK with the resource GUID; S_FALSE (GUID_NULL) when the property is missing or holds
  // GUID_NULL; E_FAIL when it cannot be read.
  HRESULT GetResourceID(GUID resType, GUID* resID) override;
  // The location of the referenced resource in the global resource table. *Path is NULL unless
  // the result is S_OK: GetResourceID's result when it is not S_OK, the failing step's status when
  // the table cannot be reached, the table's failure, E_FAIL when it gives no location.
  HRESULT GetLocationFor(GUID resType, LPSTR* Path) override;

 private:
  // The private GUID handler bound to this handler's binding; true when there is one.
  bool EnsureGuidHandler();
  Face<IGuidHandler> guids_;
};
