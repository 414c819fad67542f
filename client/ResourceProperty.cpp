#include "client/ResourceProperty.h"

#include "store/interfaces/CoreKinds.h"

GUID ResourceProperty::GetResourceID(const GUID& resourceType) {
  if (answered_ && resourceType == lastType_) return lastAnswer_;
  GUID resource = GUID_NULL;
  if (locator_.IsEmpty()) object_.GetHandler(ArkID_ResourceMap, locator_);
  if (!locator_.IsEmpty() && locator_->GetResourceID(resourceType, &resource) != S_OK)
    resource = GUID_NULL;
  lastType_ = resourceType;
  lastAnswer_ = resource;
  answered_ = true;
  return resource;
}
