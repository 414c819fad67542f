// The entry points of the Vault library: the class object of StorageManager, its registration,
// and the population entry points.
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"
#include "store/StoreClassObjects.h"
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

constexpr StoreClass kStorageManagerClass = {
    CLSID_StorageManager, "Pellin.StorageManager.Local", nullptr,
    "An undescribed exception was caught registering the Vault DLL."};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return GetStoreClassObject<StorageManagerFactory>(CLSID_StorageManager, clsid, riid, ppv);
}

// S_FALSE while the storage manager, an object storage, a class factory or a server lock is
// alive; otherwise the database is closed (changed objects written back) and the answer is S_OK.
TAMSEL_EXPORT HRESULT DllCanUnloadNow() {
  if (ModuleCanUnloadNow() != S_OK) return S_FALSE;
  StorageManager::Instance().CloseDatabase();
  return S_OK;
}

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterStoreClass(kStorageManagerClass); }

TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterStoreClass(CLSID_StorageManager); }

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
