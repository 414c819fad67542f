// The entry points of the ArkChooser library: the picker control's class object and its
// registration.
#include "picker/ArkChooser/ArkPickControl.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {
constexpr InprocClass kPickerClass{CLSID_ArkChooser, "Category Picker", "Apartment",
                                   "Pellin.Category.Picker"};
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv) *ppv = nullptr;
  if (clsid != CLSID_ArkChooser) return CLASS_E_CLASSNOTAVAILABLE;
  return ClassFactory<ArkPickControl>::GetClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// SELFREG_E_CLASS when the class cannot be written.
TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kPickerClass); }
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kPickerClass); }
