// The entry points of the WebBrowser library: the web-browser control's class factory and its
// registration.
#include "Common/DebugReports.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"
#include "platform/web/browser/web_browser_control.h"

namespace {

// Registration and unregistration share this record, so what one writes the other can find.
const InprocClass kClass = {CLSID_WebBrowser, "Web browser control", "Apartment", nullptr};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  DebugReports::SetModulePaths(nullptr);
  if (clsid == CLSID_WebBrowser) return ClassFactory<WebBrowserControl>::GetClassObject(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

// madePage overrides the module's own count: while it is set the library stays loaded, even with
// no object or lock left.
TAMSEL_EXPORT HRESULT DllCanUnloadNow() {
  return WebBrowserControl::madePage ? S_FALSE : ModuleCanUnloadNow();
}

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kClass); }

TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kClass); }
