// The entry points of the MarkupStyler library: its class object and its registration.
#include "htmlkit/MarkupStyler/MarkupStyler.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {
constexpr InprocClass kMarkupStylerClass{CLSID_MarkupStyler, "MarkupStyler", "Apartment",
                                         "Greyfen.MarkupStyler"};
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  // Cleared before the class check, so a caller asking for another class gets a null pointer along
  // with the error.
  if (ppv) *ppv = nullptr;
  if (clsid != CLSID_MarkupStyler) return CLASS_E_CLASSNOTAVAILABLE;
  HRESULT hr = ClassFactory<MarkupStyler>::GetClassObject(riid, ppv);
  // Every failure of the factory, an unsupported interface included, reaches the caller as
  // CLASS_E_CLASSNOTAVAILABLE, so the original code cannot be told apart here.
  return SUCCEEDED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kMarkupStylerClass); }
