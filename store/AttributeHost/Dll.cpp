// The entry points of the AttributeHost library: the class object of PropHandler, its
// registration, and the population entry points.
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"
#include "store/AttributeHost/PropHandler.h"
#include "store/StoreModule.h"
#include "store/interfaces/PellinRegister.h"

namespace {

// Made aggregated, a set must be asked for IUnknown (else E_INVALIDARG); an exception while
// making it gives E_NOINTERFACE. *ppv is NULL on failure.
class PropHandlerFactory final : public ComObject<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown) return E_INVALIDARG;
    try {
      IUnknown* handler = (new PropHandler(outer))->NonDelegatingUnknown();
      handler->AddRef();
      HRESULT hr = handler->QueryInterface(riid, ppv);
      handler->Release();
      return hr;
    } catch (...) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
  }
  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  if (clsid != CLSID_PropHandler) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    IUnknown* factory = (new PropHandlerFactory)->NonDelegatingUnknown();
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    ClassRegistration registration(CLSID_PropHandler, KEY_ALL_ACCESS);
    registration.ClassKey().SetString(nullptr, "Pellin.AttributeHost");
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the AttributeHost DLL.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    ClassRegistration(CLSID_PropHandler, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

TAMSEL_EXPORT LONG PellinRegister() { return S_OK; }
