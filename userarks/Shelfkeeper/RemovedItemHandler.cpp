#include "userarks/Shelfkeeper/RemovedItemHandler.h"

HRESULT RemovedItemHandler::SetObject(IPropertySet*, GUID objectID) {
  objectID_ = objectID;
  return S_OK;
}

HRESULT RemovedItemHandler::ForgetArkForObject(GUID, GUID) { return S_OK; }

HRESULT RemovedItemHandler::ForgetObject(GUID, GUID) { return S_OK; }

HRESULT RemovedItemHandler::ForgetChildArk(GUID, GUID) { return PEL_S_NOTHANDLED; }

HRESULT RemovedItemHandler::ForgetParentArk(GUID, GUID) { return S_FALSE; }
