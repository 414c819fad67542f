// The class object of a class of a test's own, registered in the process with
// CoRegisterClassObject for the test's length: categories and objects then make and aggregate the
// class by its CLSID as they would a registered handler class. It makes each object with the
// test's maker (from the outer object, NULL when not aggregated); made aggregated, the object must
// be asked for IUnknown. The class object is the test's: its reference count only counts.
#pragma once

#include <functional>
#include <utility>

#include "platform/com/unknown.h"

namespace tamsel::testing {

template <class Object>
class TestClassObject final : public IClassFactory {
 public:
  using Maker = std::function<Object*(IUnknown* outer)>;
  explicit TestClassObject(Maker make) : make_(std::move(make)) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || iid == IID_OF(IClassFactory) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    IUnknown* inner = make_(outer)->NonDelegatingUnknown();
    inner->AddRef();
    HRESULT hr = inner->QueryInterface(iid, out);
    inner->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Maker make_;
};

}  // namespace tamsel::testing
