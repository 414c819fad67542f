// The entry points of the PelItem library: the class objects of the classes it serves, its
// registration, and the population entry points.
#include <algorithm>
#include <iterator>

#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/module_lock.h"
#include "store/PelItem/PelItem.h"
#include "store/StoreModule.h"
#include "store/interfaces/PellinRegister.h"

namespace {

// The classes of the library and their class objects.
struct ServedClass {
  CLSID clsid;
  HRESULT (*getClassObject)(REFIID riid, void** ppv);
};

// PelItem's class object refuses an outer object.
constexpr ServedClass kServedClasses[] = {
    {CLSID_PelItem, &ClassFactory<PelItem>::GetClassObject},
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

// The class key with its description and InprocServer32 (apartment-threaded).
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    ClassRegistration registration(CLSID_PelItem, KEY_ALL_ACCESS);
    registration.ClassKey().SetString(nullptr, "Pellin.PelItem");
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the PelItem DLL.");
  }
  return E_UNEXPECTED;
}

// Removes the class key with everything below it.
TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    ClassRegistration(CLSID_PelItem, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

// The library installs nothing into a new database.
TAMSEL_EXPORT LONG PellinRegister() { return 0; }
