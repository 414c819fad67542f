// The entry points of the Balloons library: the popup manager's class object, which hands out
// the process's one manager, and its registration.
#include "htmlkit/Balloons/PopupManager.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {

// Registering and unregistering both read this one record, so what is removed matches what was
// written.
constexpr InprocClass kManagerClass{CLSID_PopupManager, "PopupManager", "Apartment",
                                    "Greyfen.Balloons"};

// Gives every client the manager that lives, or makes one.
class PopupFactory final : public ComObject<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // One manager is shared by all clients, so it cannot be made part of a single outer object.
    if (outer) return CLASS_E_NOAGGREGATION;
    // Exceptions must not cross the COM boundary, so they become a result code here.
    try {
      PopupManager* manager = PopupManager::Current();
      if (!manager) manager = new PopupManager;
      IUnknown* unknown = manager->NonDelegatingUnknown();
      // The reference taken here holds the manager during the query. After a successful query the
      // client's own reference remains; after a failed one nothing taken here is kept.
      unknown->AddRef();
      const HRESULT hr = unknown->QueryInterface(riid, ppv);
      unknown->Release();
      return hr;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid != CLSID_PopupManager) return CLASS_E_CLASSNOTAVAILABLE;
  // A new factory for each request does no harm: it has no state, and the shared manager is found
  // through PopupManager::Current.
  auto* factory = new PopupFactory;
  IUnknown* unknown = factory->NonDelegatingUnknown();
  unknown->AddRef();
  const HRESULT hr = unknown->QueryInterface(riid, ppv);
  unknown->Release();
  return hr;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kManagerClass); }
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kManagerClass); }
