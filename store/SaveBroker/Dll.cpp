// The entry points of the SaveBroker library: the class object of PersistenceManager, its
// registration, and the population entry points.
#include "platform/com/com.h"
#include "store/SaveBroker/PersistenceManager.h"
#include "store/StoreClassObjects.h"
#include "store/interfaces/PellinRegister.h"

namespace {

// The class key with the ProgID as its description and in its ProgID subkey. The manager is the
// handler of the server's category "Local Persist Manager".
constexpr StoreClass kPersistenceManagerClass = {
    CLSID_PersistenceManager, "Pellin.PersistenceManager", "Pellin.PersistenceManager",
    "An undescribed exception was caught registering the SaveBroker DLL.", true};

}  // namespace

// Made aggregated, the manager must be asked for IUnknown (else E_INVALIDARG); a manager that
// cannot get a storage manager is not made (E_UNEXPECTED). *ppv is NULL on failure.
TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return GetStoreClassObject<StoreClassFactory<PersistenceManager, E_UNEXPECTED>>(
      CLSID_PersistenceManager, clsid, riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterStoreClass(kPersistenceManagerClass); }

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  return UnregisterStoreClass(CLSID_PersistenceManager);
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

TAMSEL_EXPORT LONG PellinRegister() { return S_OK; }
