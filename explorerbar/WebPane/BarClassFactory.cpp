/*
 * Hands out a class object that starts with zero references, gains its first from the query in
 * GetClassObject, passes creation requests on to TheBar::Create, and turns exceptions into an
 * HRESULT before they can cross the COM boundary.
 */
#include "explorerbar/WebPane/BarClassFactory.h"

#include <new>

#include "explorerbar/WebPane/TheBar.h"
#include "platform/com/module/module_lock.h"

BarClassFactory::BarClassFactory() { ModuleLock(); }

BarClassFactory::~BarClassFactory() { ModuleUnlock(); }

HRESULT BarClassFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid != IID_IUnknown && riid != IID_OF(IClassFactory)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG BarClassFactory::AddRef() { return ++refs_; }

ULONG BarClassFactory::Release() {
  // Tested before decrementing, so a count of 1 or 0 deletes the factory and the unsigned count
  // never wraps.
  if (refs_ > 1) return --refs_;
  delete this;
  return 0;
}

HRESULT BarClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && riid != IID_IUnknown) return E_INVALIDARG;
  try {
    return TheBar::Create(outer, riid, ppv);
  } catch (...) {
    *ppv = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT BarClassFactory::LockServer(BOOL lock) { return ModuleLockServer(lock); }

HRESULT BarClassFactory::GetClassObject(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  BarClassFactory* factory = new (std::nothrow) BarClassFactory;
  if (!factory) return E_OUTOFMEMORY;
  if (FAILED(factory->QueryInterface(riid, ppv))) {
    // A failed query added no reference, so no Release would ever free the factory.
    delete factory;
    return E_NOINTERFACE;
  }
  return S_OK;
}
