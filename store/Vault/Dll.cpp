// The entry points of the Vault library: the class object of StorageManager, its registration,
// and the population entry points.
#include "Common/COM/ClassRegistration.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"
#include "store/StoreModule.h"
#include "store/Vault/StorageManager.h"
#include "store/interfaces/PellinRegister.h"

namespace {

// Every creation boots the storage manager and hands out the process's one instance; an outer
// object is ignored.
class StorageManagerFactory final : public ComObject<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    StorageManager& manager = StorageManager::Instance();
    if (FAILED(manager.Boot())) return E_UNEXPECTED;
    return manager.QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  if (clsid != CLSID_StorageManager) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    IUnknown* factory = (new StorageManagerFactory)->NonDelegatingUnknown();
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// S_FALSE while the storage manager, an object storage, a class factory or a server lock is
// alive; otherwise the database is closed (changed objects written back) and the answer is S_OK.
TAMSEL_EXPORT HRESULT DllCanUnloadNow() {
  if (ModuleCanUnloadNow() != S_OK) return S_FALSE;
  StorageManager::Instance().CloseDatabase();
  return S_OK;
}

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    ClassRegistration registration(CLSID_StorageManager, KEY_ALL_ACCESS);
    registration.ClassKey().SetString(nullptr, "Pellin.StorageManager.Local");
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the Vault DLL.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    ClassRegistration(CLSID_StorageManager, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseStore; }

// Checks that the database record can be read; no file is touched.
TAMSEL_EXPORT LONG PellinRegister() {
  StartStoreModule();
  try {
    REPORT_ASSERT(PrimaryDBRegExists());
    DatabaseFromRecord();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating the root index.");
  }
  return E_UNEXPECTED;
}
