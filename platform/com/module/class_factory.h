// The class factory of one class T of a component. T is a ComObject (never aggregated) or an
// Aggregatable (constructed from the controlling unknown, which is NULL when not aggregated).
// A factory holds the module lock while it lives; LockServer counts on the module lock too.
//
// A component's entry point hands out one factory per request:
//
//   TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
//     if (clsid == CLSID_Counter) return ClassFactory<Counter>::GetClassObject(riid, ppv);
//     if (ppv) *ppv = nullptr;
//     return CLASS_E_CLASSNOTAVAILABLE;
//   }
#pragma once

#include <new>
#include <type_traits>

#include "platform/com/com.h"
#include "platform/com/module/com_object.h"

template <class T>
class ClassFactory final : public ComObject<IClassFactory> {
 public:
  static constexpr bool kAggregatable = std::is_constructible_v<T, IUnknown*>;

  // A new factory, QueryInterface'd for riid; *ppv is NULL on failure.
  static HRESULT GetClassObject(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    ClassFactory* factory = new (std::nothrow) ClassFactory;
    if (!factory) return E_OUTOFMEMORY;
    IUnknown* unknown = factory->NonDelegatingUnknown();
    unknown->AddRef();
    HRESULT hr = unknown->QueryInterface(riid, ppv);
    unknown->Release();
    return hr;
  }

  // Aggregated creation asks for IUnknown (the inner object's non-delegating unknown); a class
  // that cannot be aggregated answers CLASS_E_NOAGGREGATION to any outer unknown.
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer && (!kAggregatable || riid != IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    try {
      T* object;
      if constexpr (kAggregatable)
        object = new T(outer);
      else
        object = new T();
      IUnknown* unknown = object->NonDelegatingUnknown();
      unknown->AddRef();
      HRESULT hr = unknown->QueryInterface(riid, ppv);
      unknown->Release();
      return hr;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }
};
