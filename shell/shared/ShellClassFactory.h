// The class factory of a file-manager extension module: one per DllGetClassObject request,
// holding the module lock while it lives (ComObject); LockServer counts on the module lock. T is
// an Aggregatable (platform/com/module/com_object.h) whose static NewInstance(outer) makes one
// for its outer unknown and gives its non-delegating unknown, without a reference.
#pragma once

#include <new>

#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"

template <class T>
class ShellClassFactory final : public ComObject<IClassFactory> {
 public:
  // A new factory asked for riid: CLASS_E_CLASSNOTAVAILABLE unless clsid is the module's class;
  // E_NOINTERFACE (the factory gone again) for anything but IClassFactory and IUnknown.
  static HRESULT GetClassObject(REFCLSID clsid, REFCLSID moduleClass, REFIID riid, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (clsid != moduleClass) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ShellClassFactory;
    if (!factory) return E_OUTOFMEMORY;
    IUnknown* unknown = factory->NonDelegatingUnknown();
    unknown->AddRef();
    const HRESULT hr = unknown->QueryInterface(riid, ppv);
    unknown->Release();
    return hr;
  }

  // With an outer unknown only IUnknown may be asked for (E_INVALIDARG otherwise). The object
  // holds one reference while it is queried, so a failed query destroys it.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown) return E_INVALIDARG;
    try {
      IUnknown* object = T::NewInstance(outer);
      object->AddRef();
      const HRESULT hr = object->QueryInterface(riid, ppv);
      object->Release();
      if (FAILED(hr)) *ppv = nullptr;
      return hr;
    } catch (...) {
      *ppv = nullptr;
      return E_UNEXPECTED;
    }
  }
  // Locks of the module's own count: an unlock without a lock is ignored. S_OK.
  HRESULT LockServer(BOOL lock) override {
    ModuleLockServer(lock);
    return S_OK;
  }

 private:
  ShellClassFactory() = default;
  ~ShellClassFactory() override = default;
};
