// The entry points of the WebPane library: the band's class object, unloading, registration and
// its removal, and the clearing of the web host's cached band lists that setup runs.
#include "Common/RegKeyError.h"
#include "explorerbar/WebPane/BarClassFactory.h"
#include "explorerbar/WebPane/BarIds.h"
#include "explorerbar/WebPane/BarRegistration.h"
#include "explorerbar/WebPane/WebPaneModule.h"
#include "platform/com/com.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {
// Registration writes the button for the current user only.
constexpr bool kPerUser = true;
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv) *ppv = nullptr;
  BarResourcesLinked();
  if (clsid != CLSID_TheBar) return CLASS_E_CLASSNOTAVAILABLE;
  if (!WebPaneModule::Start()) return E_UNEXPECTED;
  return BarClassFactory::GetClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() {
  const HRESULT answer = ModuleCanUnloadNow();
  if (answer == S_OK) WebPaneModule::End();
  return answer;
}

// SELFREG_E_CLASS when a step fails; the steps before it stay.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  try {
    webpane::RegisterBar(ThisModulePath(), kPerUser);
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() { return webpane::UnregisterBar(kPerUser); }

// The argument is not used; always 0.
TAMSEL_EXPORT int ExplorerBarInstall(DWORD) {
  webpane::ClearBarCaches();
  return 0;
}
