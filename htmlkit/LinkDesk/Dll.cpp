// The entry points of the LinkDesk library: the help locator's class object and registration.
#include "htmlkit/LinkDesk/ResourceLocator.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {
constexpr InprocClass kLocatorClass{CLSID_ResourceLocator, "ResourceLocator", "Apartment",
                                    "Quenby.LinkDesk"};
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv) *ppv = nullptr;
  if (clsid != CLSID_ResourceLocator) return CLASS_E_CLASSNOTAVAILABLE;
  return ClassFactory<ResourceLocator>::GetClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// The class and its ProgID; SELFREG_E_CLASS when they cannot be written.
TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kLocatorClass); }
