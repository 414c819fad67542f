// ResourceMap: resource GUIDs mapped to location strings for the bound object, kept by a private
// string-to-GUID index bound to the same property set and object (so the mapping lives in the
// property named by the object's GUID). The one on the "ResourceMap" type category is the global
// resource table. The contract is IResourceMap's (store/interfaces/ResourceHandlers.h).
#pragma once

#include "Common/COM/Face.h"
#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/ResourceHandlers.h"
#include "store/interfaces/StringToGuidMap.h"

class ResourceMap final : public PelHandler<IResourceMap> {
 public:
  explicit ResourceMap(IUnknown* outer) : PelHandler(outer) {}

  // Binds the handler and gives it a private index loaded from the new binding; the index of an
  // earlier binding is released (and saves its unsaved changes there). S_OK.
  HRESULT SetObject(IPropertySet* iPropSet, GUID objectID) override;
  // The index's Commit: S_OK, or the failure that left changes unsaved.
  HRESULT Commit() override;
  // The index's Revert; S_FALSE without an index.
  HRESULT Revert() override;

  // PEL_E_NOTBOUND when unbound; E_FAIL when bound without an index (it could not be created).
  HRESULT GetResourceLocation(GUID resID, LPSTR* location) override;
  HRESULT MapResourceLocation(GUID resID, LPSTR location) override;

 private:
  // Creates and binds the index when there is none; true when there is one.
  bool EnsureMap();
  Face<IStringToGuidMap> map_;
};
