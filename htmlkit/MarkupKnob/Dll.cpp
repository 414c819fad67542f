// The entry points of the MarkupKnob library: the class objects of the HTML button control and of
// its two property pages, and their registration.
#include "htmlkit/MarkupKnob/KnobAttributesPage.h"
#include "htmlkit/MarkupKnob/KnobContentPage.h"
#include "htmlkit/MarkupKnob/MarkupKnobCtrl.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {
// The names are strings 1, 3 and 2 of the library's string table.
constexpr InprocClass kClasses[] = {
    {CLSID_MarkupKnob, "MarkupKnob Control", "Apartment", "Greyfen.MarkupKnobControl"},
    {CLSID_MarkupKnobContentPage, "MarkupKnob Property content page", "Apartment",
     "Greyfen.MarkupKnobPropPageMain"},
    {CLSID_MarkupKnobAttributesPage, "MarkupKnob Property Page", "Apartment",
     "Greyfen.MarkupKnobPropPage.1"}};
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv) *ppv = nullptr;
  if (clsid == CLSID_MarkupKnob) return ClassFactory<MarkupKnobCtrl>::GetClassObject(riid, ppv);
  if (clsid == CLSID_MarkupKnobContentPage)
    return ClassFactory<KnobContentPage>::GetClassObject(riid, ppv);
  if (clsid == CLSID_MarkupKnobAttributesPage)
    return ClassFactory<KnobAttributesPage>::GetClassObject(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// SELFREG_E_CLASS when a class cannot be written.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  for (const InprocClass& c : kClasses)
    if (HRESULT hr = RegisterInprocClass(c); FAILED(hr)) return hr;
  return S_OK;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  HRESULT result = S_OK;
  for (const InprocClass& c : kClasses)
    if (HRESULT hr = UnregisterInprocClass(c); FAILED(hr)) result = hr;
  return result;
}
