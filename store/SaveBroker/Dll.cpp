// The entry points of the SaveBroker library: the class object of PersistenceManager, its
// registration, and the population entry points.
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"
#include "store/SaveBroker/PersistenceManager.h"
#include "store/StoreModule.h"
#include "store/interfaces/PellinRegister.h"

namespace {

constexpr char kProgId[] = "Pellin.PersistenceManager";

// Made aggregated, the manager must be asked for IUnknown (else E_INVALIDARG); a manager that
// cannot get a storage manager is not made (E_UNEXPECTED). *ppv is NULL on failure.
class PersistenceManagerFactory final : public ComObject<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown) return E_INVALIDARG;
    try {
      IUnknown* manager = (new PersistenceManager(outer))->NonDelegatingUnknown();
      manager->AddRef();
      HRESULT hr = manager->QueryInterface(riid, ppv);
      manager->Release();
      return hr;
    } catch (...) {
      *ppv = nullptr;
      return E_UNEXPECTED;
    }
  }
  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  if (clsid != CLSID_PersistenceManager) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    IUnknown* factory = (new PersistenceManagerFactory)->NonDelegatingUnknown();
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// The class key with the ProgID as its description and in its ProgID subkey, and
// InprocServer32 (apartment-threaded).
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    ClassRegistration registration(CLSID_PersistenceManager, KEY_ALL_ACCESS);
    registration.ClassKey().SetString(nullptr, kProgId);
    RegistryKey progId;
    progId.Create(registration.ClassKey(), "ProgID", KEY_ALL_ACCESS);
    progId.SetString(nullptr, kProgId);
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the SaveBroker DLL.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    ClassRegistration(CLSID_PersistenceManager, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

TAMSEL_EXPORT LONG PellinRegister() { return S_OK; }
