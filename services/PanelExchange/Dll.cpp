// The entry points of the PanelExchange library: the class's singleton factory and its
// registration.
#include "Common/COM/ClassRegistration.h"
#include "Common/COM/SingletonFactory.h"
#include "Common/ReportMacros.h"
#include "platform/com/module/module_lock.h"
#include "services/PanelExchange/PanelExchange.h"

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  // An unknown class leaves the null stored above, so a caller that gets CLASS_E_CLASSNOTAVAILABLE
  // has nothing to release.
  if (clsid == CLSID_PanelExchange)
    return SingletonFactory<PanelExchange>::GetClassObject(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  // Both handlers report and fall through to E_UNEXPECTED at the end, so S_OK means that neither
  // registration step threw.
  try {
    ClassRegistration registration(CLSID_PanelExchange, KEY_ALL_ACCESS);
    registration.RegisterProgID("Greyfen.PanelExchange");
    // The apartment model lets the registry do without a lock: COM keeps calls to the object on
    // the one thread of its apartment.
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the DLL.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    // This takes away the class's own key; the ProgID key written at registration stays.
    ClassRegistration(CLSID_PanelExchange, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught unregistering the DLL.");
  }
  return E_UNEXPECTED;
}
