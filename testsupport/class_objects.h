// Standing in for a registered class: the factory of class T registered for this process under a
// class id, so that creating that class by id makes a T, whatever the registry says, until the
// cookie is revoked (CoRevokeClassObject).
#pragma once

#include "platform/com/module/class_factory.h"
#include "platform/com/remoting.h"

namespace tamsel::testing {

template <class T>
HRESULT RegisterClassFactory(REFCLSID clsid, DWORD* cookie) {
  IClassFactory* factory = nullptr;
  HRESULT hr =
      ClassFactory<T>::GetClassObject(IID_OF(IClassFactory), reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, cookie);
  factory->Release();
  return hr;
}

}  // namespace tamsel::testing
