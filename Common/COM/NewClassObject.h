// NewClassObject: what a library's GetClassObject does with a factory class of its own: makes a
// new factory and queries it for riid, the local reference dropped.
#pragma once

#include "platform/com/com.h"

// E_INVALIDARG when ppv is NULL; E_UNEXPECTED when making the factory throws; otherwise what its
// QueryInterface answers. *ppv is NULL on failure.
template <class Factory>
HRESULT NewClassObject(REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  try {
    IUnknown* factory = (new Factory)->NonDelegatingUnknown();
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
