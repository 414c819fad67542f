// ResourceProperty: the resources one stored object refers to, by resource type, through its
// resource locator (aggregated from the "ResourceMap" type category).
#pragma once

#include "Common/COM/FaceQI.h"
#include "client/ObjectFace.h"
#include "store/interfaces/ResourceHandlers.h"

class ResourceProperty {
 public:
  explicit ResourceProperty(const GUID& id) : object_(id) {}

  // The object's resource of that type; GUID_NULL when it refers to none. The last type asked
  // and its answer are kept.
  GUID GetResourceID(const GUID& resourceType);

 private:
  ObjectFace object_;
  FaceQI<IResourceLocator> locator_;
  GUID lastType_ = GUID_NULL;
  GUID lastAnswer_ = GUID_NULL;
  bool answered_ = false;
};
