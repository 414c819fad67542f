// The entry points of the PelItem library: the class objects of the classes it serves, its
// registration, and the population entry points.
#include <algorithm>
#include <iterator>

#include "Common/COM/SingletonFactory.h"
#include "Common/ReportMacros.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/module_lock.h"
#include "store/PelItem/CuratorHandler.h"
#include "store/PelItem/PelItem.h"
#include "store/StoreClassObjects.h"
#include "store/interfaces/PellinRegister.h"

namespace {

// The classes of the library and their class objects.
struct ServedClass {
  CLSID clsid;
  HRESULT (*getClassObject)(REFIID riid, void** ppv);
};

// PelItem's class object refuses an outer object; the server object's is the handler's, one
// handler per apartment.
constexpr ServedClass kServedClasses[] = {
    {CLSID_PelItem, &ClassFactory<PelItem>::GetClassObject},
    {CLSID_Curator, &SingletonFactory<CuratorHandler>::GetClassObject},
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  auto served = std::find_if(std::begin(kServedClasses), std::end(kServedClasses),
                             [&](const ServedClass& c) { return c.clsid == clsid; });
  if (served == std::end(kServedClasses)) {
    REPORT_FAILURE("PelItem DllGetClassObject: asked for CLSID %s.", GuidToString(clsid).c_str());
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return served->getClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// The class key with its description and InprocServer32 (apartment-threaded), and this library
// as the server object's InprocHandler32.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  static constexpr char kUndescribed[] =
      "An undescribed exception was caught registering the PelItem DLL.";
  HRESULT hr = RegisterStoreClass({CLSID_PelItem, "Pellin.PelItem", nullptr, kUndescribed});
  if (FAILED(hr)) return hr;
  try {
    RegisterCuratorHandler();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("%s", kUndescribed);
  }
  return E_UNEXPECTED;
}

// Removes the class key with everything below it; the server object's InprocHandler32 stays.
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterStoreClass(CLSID_PelItem); }

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

// The library installs nothing into a new database.
TAMSEL_EXPORT LONG PellinRegister() { return 0; }
