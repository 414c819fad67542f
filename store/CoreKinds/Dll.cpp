// The entry points of the CoreKinds library: the class objects of its handler classes, their
// registration, and the population entry points.
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "store/CoreKinds/CoreKindClasses.h"
#include "store/CoreKinds/TypeCategories.h"
#include "store/StoreModule.h"
#include "store/interfaces/PellinRegister.h"

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  const CoreKindClass* c = FindCoreKindClass(clsid);
  if (!c) return CLASS_E_CLASSNOTAVAILABLE;
  return c->getClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Every class is registered; the first failure is answered after the others were tried.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  HRESULT result = S_OK;
  for (const CoreKindClass& c : CoreKindClasses()) {
    HRESULT hr = RegisterCoreKindClass(c);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      if (SUCCEEDED(result)) result = hr;
    }
  }
  return result;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  HRESULT result = S_OK;
  for (const CoreKindClass& c : CoreKindClasses()) {
    HRESULT hr = UnregisterCoreKindClass(c);
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

TAMSEL_EXPORT LONG PellinRegister() {
  StartStoreModule();
  return InstallTypeCategories();
}
