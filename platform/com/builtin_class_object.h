// The class object of one of the runtime's own objects (one per process, never deleted): it
// answers IUnknown and IClassFactory, and CreateInstance answers the object's interface; the
// object cannot be aggregated.
#pragma once

#include "platform/com/com.h"

class BuiltinClassObject final : public IClassFactory {
 public:
  // `object` gives the process's one object.
  explicit BuiltinClassObject(IUnknown* (*object)()) : object_(object) {}

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_OF(IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return object_()->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  IUnknown* (*object_)();
};
