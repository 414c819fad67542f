// A component library written with the module helpers, for the runtime's tests.
#include <string>

#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"
#include "platform/com/tests/test_component/test_classes.h"

namespace {

// Adds whatever amount it is given, negative ones included; a null `now` only skips the report,
// the count still changes.
class Counter final : public ComObject<ICounter> {
 public:
  HRESULT Increment(LONG by, LONG* now) override {
    value_ += by;
    if (now) *now = value_;
    return S_OK;
  }

 private:
  LONG value_ = 0;
};

class Named final : public Aggregatable<INamed> {
 public:
  explicit Named(IUnknown* outer) : Aggregatable(outer) {}

  HRESULT SetName(LPCSTR name) override {
    if (!name) return E_POINTER;
    name_ = name;
    return S_OK;
  }
  // Hands out a task-allocated copy, so the caller's string does not depend on this object's life
  // or on a later SetName.
  HRESULT GetName(LPSTR* name) override {
    if (!name) return E_POINTER;
    *name = CoTaskStrDup(name_.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::string name_;
};

// Read by registration and unregistration only: DllGetClassObject tests the CLSIDs itself, so a
// new class needs an entry in both places.
const InprocClass kClasses[] = {
    {CLSID_TestCounter, "Tamsel test counter", "Apartment", "TamselTest.Counter"},
    {CLSID_TestNamed, "Tamsel test named object", "Both", nullptr},
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_TestCounter) return ClassFactory<Counter>::GetClassObject(riid, ppv);
  if (clsid == CLSID_TestNamed) return ClassFactory<Named>::GetClassObject(riid, ppv);
  // Cleared so that a caller who overlooks the error finds null, not a stale pointer.
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  // Stops at the first failure; classes registered before it stay registered.
  for (const InprocClass& c : kClasses) {
    HRESULT hr = RegisterInprocClass(c);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  // Carries on past a failure so that the remaining classes are still removed; the last failure is
  // the one returned.
  HRESULT result = S_OK;
  for (const InprocClass& c : kClasses) {
    HRESULT hr = UnregisterInprocClass(c);
    if (FAILED(hr)) result = hr;
  }
  return result;
}
