// The entry points of the Shelfkeeper library: the class objects of the UI-categories handler and
// the removed-item handler, their registration as handler classes, and the population of a new
// database with the user categories (StockRegistration.h).
#include <algorithm>
#include <iterator>

#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "client/StockIds.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "store/StoreClassObjects.h"
#include "userarks/Shelfkeeper/RemovedItemHandler.h"
#include "userarks/Shelfkeeper/StockRegistration.h"
#include "userarks/Shelfkeeper/UserArks.h"

namespace {

constexpr LONG kPopulationPhases = 0x100;

struct ShelfkeeperClass {
  CLSID clsid;
  const char* progId;
  HRESULT (*getClassObject)(REFIID riid, void** ppv);
};

// Each factory refuses an outer object for any interface but IUnknown, and answers an exception
// while making the object with E_UNEXPECTED.
constexpr ShelfkeeperClass kClasses[] = {
    {CLSID_UiArkHandler, "Pellin.UiArkHandler", &StoreClassFactory<UserArks>::GetClassObject},
    {CLSID_RemovedItemHandler, "Pellin.RemovedItemHandler",
     &StoreClassFactory<RemovedItemHandler>::GetClassObject},
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  auto served = std::find_if(std::begin(kClasses), std::end(kClasses),
                             [&](const ShelfkeeperClass& c) { return c.clsid == clsid; });
  if (served == std::end(kClasses)) return CLASS_E_CLASSNOTAVAILABLE;
  return served->getClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Both classes, one after the other: the class key with this library as its apartment-threaded
// in-process server, the ProgID both ways, and the handler-class mark without which no category
// loads them.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    for (const ShelfkeeperClass& c : kClasses)
      ClassRegistration(c.clsid, KEY_ALL_ACCESS).RegisterInprocHandler(c.progId);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the Shelfkeeper classes.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  StartStoreModule();
  return UnregisterUserCategories();
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPopulationPhases; }

TAMSEL_EXPORT HRESULT PellinRegister() {
  StartStoreModule();
  return RegisterUserCategories();
}
