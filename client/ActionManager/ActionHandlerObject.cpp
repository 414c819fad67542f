/*
 * Answers which control class performs an action by calling the function its library supplied, and
 * makes such handlers through a class factory. GetClassObject gives the function to the factory,
 * which passes it on to each handler it creates. GetOCXClsidFor and CreateInstance turn an
 * exception into E_UNEXPECTED.
 */
#include "client/ActionManager/ActionHandlerObject.h"

#include <new>

#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"

HRESULT ActionHandlerObject::GetOCXClsidFor(GUID action, IHostIdentity*, CLSID* clsid) {
  try {
    return controlFor_(action, clsid);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ActionHandlerObject::DescribeAction(GUID, LONG, GUID*, char**) { return PEL_E_WRONGKIND; }

HRESULT ActionHandlerObject::HandlesAction(GUID action) {
  return action == ActionID_Search ? S_OK : PEL_E_WRONGKIND;
}

HRESULT ActionHandlerObject::SetHandlerContext(IUnknown*) { return S_OK; }

HRESULT ActionHandlerObject::SetObject(IPropertySet* object, GUID id) {
  try {
    object_ = object;
    objectId_ = id;
  } catch (...) {
  }
  return S_OK;
}

HRESULT ActionHandlerFactory::GetClassObject(ActionControlFor controlFor, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  auto* factory = new (std::nothrow) ActionHandlerFactory(controlFor);
  if (!factory) return E_OUTOFMEMORY;
  IUnknown* unknown = factory->NonDelegatingUnknown();
  // Holds a reference across QueryInterface, so that Release drops the factory when riid is
  // refused.
  unknown->AddRef();
  const HRESULT hr = unknown->QueryInterface(riid, ppv);
  unknown->Release();
  return hr;
}

HRESULT ActionHandlerFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The outer object needs the non-delegating IUnknown to control the handler's lifetime; other
  // interfaces delegate to the outer.
  if (outer && riid != IID_IUnknown) return E_INVALIDARG;
  try {
    auto* handler = new ActionHandlerObject(outer, controlFor_);
    // With an outer, the ordinary IUnknown would forward these calls to it.
    IUnknown* unknown = handler->NonDelegatingUnknown();
    unknown->AddRef();
    const HRESULT hr = unknown->QueryInterface(riid, ppv);
    unknown->Release();
    return hr;
  } catch (...) {
    *ppv = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT ActionHandlerFactory::LockServer(BOOL lock) { return ModuleLockServer(lock); }
