// A stand-in for the search component's action handler, for the action manager's tests: a
// handler class that categories or objects aggregate, mapping the search action (and one more of
// the tests') to the test control of the user-interface layer. Its class id is in
// fake_action_handler.h.
#include "client/tests/fake_action_handler.h"

#include "Common/COM/ClassRegistration.h"
#include "client/ActionManager/ActionHandlerObject.h"
#include "platform/com/module/module_lock.h"
#include "platform/ui/tests/test_control/test_control.h"

namespace {

HRESULT TestControlFor(const GUID& action, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  if (action != ActionID_Search && action != ActionID_TestOther) {
    *clsid = GUID_NULL;
    return PEL_E_ACTIONNOTHANDLED;
  }
  *clsid = CLSID_TestControl;
  return S_OK;
}

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_FakeActionHandler)
    return ActionHandlerFactory::GetClassObject(TestControlFor, riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  try {
    ClassRegistration registration(CLSID_FakeActionHandler, KEY_ALL_ACCESS);
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    registration.RegisterHandlerClass();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
