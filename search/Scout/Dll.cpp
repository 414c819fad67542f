// The entry points of the Scout library: the search control, its property page and the search
// tool's action handler, their registration, and the library's part in populating a database.
#include "Common/COM/ClassRegistration.h"
#include "Common/GuardedCall.h"
#include "client/ActionManager/ActionHandlerObject.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"
#include "search/Scout/ScoutControlFor.h"
#include "search/Scout/ScoutCtrl.h"
#include "search/Scout/ScoutIds.h"
#include "search/Scout/ScoutPropPage.h"
#include "search/Scout/ScoutRegistration.h"

namespace {
constexpr InprocClass kControlClass{CLSID_Scout, "Scout Control", "Apartment", "Tamsel.Scouter"};
constexpr InprocClass kPageClass{CLSID_ScoutPropPage, "Scout Property Page", "Apartment",
                                 "Tamsel.ScoutPropPage.1"};
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_Scout) return ClassFactory<ScoutCtrl>::GetClassObject(riid, ppv);
  if (clsid == CLSID_ScoutPropPage) return ClassFactory<ScoutPropPage>::GetClassObject(riid, ppv);
  if (clsid == CLSID_ScoutActionHandler)
    return ActionHandlerFactory::GetClassObject(ScoutControlFor, riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// The control and its page as the picker registers its classes; the action handler as a handler
// class, which the server aggregates into "Alpha Search Tool".
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  return GuardedCall("An undescribed exception was caught registering the Searcher OCX.", [] {
    if (FAILED(RegisterInprocClass(kControlClass)) || FAILED(RegisterInprocClass(kPageClass)))
      return SELFREG_E_CLASS;
    ClassRegistration handler(CLSID_ScoutActionHandler, KEY_ALL_ACCESS);
    handler.RegisterInprocHandler("Pellin.Scout.ActionHandler");
    return S_OK;
  });
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT control = UnregisterInprocClass(kControlClass);
  const HRESULT page = UnregisterInprocClass(kPageClass);
  return FAILED(control) ? control : page;
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kScoutRegisterPhases; }

TAMSEL_EXPORT LONG PellinRegister() {
  return RegisterSearchTool(SearchIconLocation(ThisModulePath()));
}
