// The entry points of the StoreSteward library: the class objects of its four classes and their
// registration.
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "admin/StoreSteward/LocalDBHub.h"
#include "admin/StoreSteward/SimpleStoreSteward.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/module_lock.h"

namespace {

struct StewardClass {
  CLSID clsid;
  const char* progId;
  const char* failure;  // the report of a registration that failed
};

constexpr StewardClass kClasses[] = {
    {CLSID_LocalDBHub, "Pellin.LocalDBHub",
     "An undescribed exception was caught registering CLSID_LocalDBHub."},
    {CLSID_SimpleDBInfo, "Pellin.SimpleDBInfo",
     "An undescribed exception was caught registering CLSID_SimpleDBInfo."},
    {CLSID_SimpleStoreSteward, "Pellin.SimpleStoreSteward",
     "An undescribed exception was caught registering CLSID_SimpleStoreSteward."},
    {CLSID_LocalDBEnum, "Pellin.LocalDBEnum",
     "An undescribed exception was caught registering CLSID_LocalDBEnum."},
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv) *ppv = nullptr;
  try {
    if (clsid == CLSID_LocalDBHub) return ClassFactory<LocalDBHub>::GetClassObject(riid, ppv);
    if (clsid == CLSID_SimpleDBInfo) return ClassFactory<SimpleDBInfo>::GetClassObject(riid, ppv);
    if (clsid == CLSID_SimpleStoreSteward)
      return ClassFactory<SimpleStoreSteward>::GetClassObject(riid, ppv);
    if (clsid == CLSID_LocalDBEnum) return ClassFactory<LocalDBEnum>::GetClassObject(riid, ppv);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating a factory.");
    return E_UNEXPECTED;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Each class: InprocServer32 with this library and "Apartment", then its ProgID. The first
// failure ends registration with E_UNEXPECTED.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  for (const StewardClass& c : kClasses) {
    try {
      ClassRegistration registration(c.clsid, KEY_ALL_ACCESS);
      registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
      registration.RegisterProgID(c.progId);
    } catch (const RegKeyError& e) {
      REPORT_EXCEPTION(e);
      return E_UNEXPECTED;
    } catch (...) {
      REPORT_CAUGHT("%s", c.failure);
      return E_UNEXPECTED;
    }
  }
  return S_OK;
}

// Removes the four class keys with everything below them; the ProgID keys stay.
TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    for (const StewardClass& c : kClasses) ClassRegistration(c.clsid, KEY_ALL_ACCESS).Unregister();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught unregistering the servers.");
    return E_UNEXPECTED;
  }
  return S_OK;
}
