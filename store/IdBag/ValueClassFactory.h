// The class object of the library's value classes (IdBag, GuidList): made aggregated, the object
// must be asked for IUnknown (else E_INVALIDARG); an exception while making it gives
// E_UNEXPECTED. The factory and every object it makes keep the module loaded.
#pragma once

#include "platform/com/com.h"
#include "platform/com/module/com_object.h"

template <class T>
class ValueClassFactory final : public ComObject<IClassFactory> {
 public:
  // A new factory, QueryInterface'd for riid; *ppv is NULL on failure.
  static HRESULT GetClassObject(REFIID riid, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    try {
      IUnknown* factory = (new ValueClassFactory)->NonDelegatingUnknown();
      factory->AddRef();
      HRESULT hr = factory->QueryInterface(riid, ppv);
      factory->Release();
      return hr;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown) return E_INVALIDARG;
    try {
      IUnknown* object = (new T(outer))->NonDelegatingUnknown();
      object->AddRef();
      HRESULT hr = object->QueryInterface(riid, ppv);
      object->Release();
      return hr;
    } catch (...) {
      *ppv = nullptr;
      return E_UNEXPECTED;
    }
  }

  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }
};
