// ResourceProperty: the resources of one stored object. Through the object's resource locator
// (aggregated from the "ResourceMap" type category), the resource it refers to by resource type;
// through the object's resource map (for the object ArkID_ResourceMap: the global resource
// table), the location of a resource. Each binds on first use and keeps the binding.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "Common/COM/FaceQI.h"
#include "client/ObjectFace.h"
#include "store/interfaces/ResourceHandlers.h"

class ResourceProperty {
 public:
  explicit ResourceProperty(const GUID& id) : object_(id) {}

  // The object's resource of that type; GUID_NULL when it refers to none. The last type asked
  // and its answer are kept.
  GUID GetResourceID(const GUID& resourceType);

  // What the resource map answered for a resource.
  struct Location {
    bool succeeded = false;
    std::string location;
  };
  // Takes the object's resource map (through the server's category of that id), replacing the
  // one held. Whether one is held now; nothing is thrown.
  bool BindResourceMap();
  // The location the object's resource map gives for the resource, binding the map first when
  // none is held. Failed, with an empty location, without a map or when the map fails.
  Location GetResourceLocation(const GUID& resourceId);
  // Records the location of a resource in the object's resource map, binding the map first when
  // none is held: the map's answer; E_FAIL without a map, E_UNEXPECTED on an exception.
  HRESULT MapResourceLocation(const GUID& resourceId, const std::string& location);

 private:
  ObjectFace object_;
  FaceQI<IResourceLocator> locator_;
  Face<IResourceMap> map_;
  GUID lastType_ = GUID_NULL;
  GUID lastAnswer_ = GUID_NULL;
  bool answered_ = false;
};
