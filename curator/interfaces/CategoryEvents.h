// The change events of categories. Every category is a connection-point container with four
// connection points, in this order: ICategoryTreeEvents, ICategoryObjectEvents, ICuratorEvents,
// IObjectPropEvents. A change is announced on the changed category and then on each of its
// ancestors, once per path, so a sink advised on the root hears of every change. Sinks are called
// on a thread of the server's own, never from inside the call that made the change.
#pragma once

#include "Common/COM/IKeepAlive.h"
#include "curator/interfaces/Category.h"

struct ICategoryTreeEvents : IUnknown {
  virtual HRESULT OnNameChange(ICategory* category, const char* oldName, const char* newName) = 0;
  virtual HRESULT OnCategoryAdd(ICategory* parent, GUID childID) = 0;
  virtual HRESULT OnCategoryForget(ICategory* parent, GUID childID) = 0;
};
TAMSEL_INTERFACE(ICategoryTreeEvents, "{334A58B0-8041-11D2-95E2-00006E248512}")

struct ICategoryObjectEvents : IUnknown {
  virtual HRESULT OnObjectAdd(ICategory* category, GUID objectID) = 0;
  virtual HRESULT OnObjectDel(ICategory* category, GUID objectID) = 0;
};
TAMSEL_INTERFACE(ICategoryObjectEvents, "{334A58B1-8041-11D2-95E2-00006E248512}")

// Fired on the root; the server fires only OnCuratorStart.
struct ICuratorEvents : IUnknown {
  virtual HRESULT OnCuratorStart() = 0;
  virtual HRESULT OnCuratorFinish() = 0;
  virtual HRESULT OnEvent(GUID eventID, IUnknown* argument) = 0;
};
TAMSEL_INTERFACE(ICuratorEvents, "{334A58B2-8041-11D2-95E2-00006E248512}")

struct IObjectPropEvents : IUnknown {
  virtual HRESULT OnPropChange(GUID objectID, GUID propertyID) = 0;
};
TAMSEL_INTERFACE(IObjectPropEvents, "{03D7014E-DF9A-4911-B176-85C6A8EF1683}")

// Served by the root category only. A client that changed a property of an object calls it so
// that the property sinks of every category holding the object hear OnPropChange.
struct IEventReflector : IUnknown {
  virtual HRESULT PropChanged(GUID objectID, GUID propertyID) = 0;
};
TAMSEL_INTERFACE(IEventReflector, "{FBF9E3E1-AF96-439E-A0DB-BF0885ED1055}")
