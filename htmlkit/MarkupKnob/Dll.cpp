// The entry points of the MarkupKnob library: the HTML button control's class object and its
// registration.
#include "htmlkit/MarkupKnob/MarkupKnobCtrl.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {
constexpr InprocClass kKnobClass{CLSID_MarkupKnob, "MarkupKnob Control", "Apartment",
                                 "Greyfen.MarkupKnobControl"};
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv) *ppv = nullptr;
  if (clsid != CLSID_MarkupKnob) return CLASS_E_CLASSNOTAVAILABLE;
  return ClassFactory<MarkupKnobCtrl>::GetClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// SELFREG_E_CLASS when the class cannot be written.
TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kKnobClass); }
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kKnobClass); }
