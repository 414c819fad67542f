// The entry points of the Descriptor library: the description control, the name-and-description
// editor and the library's action handler, their registration, and the library's (empty) part in
// populating a database.
#include "Common/COM/ClassRegistration.h"
#include "Common/GuardedCall.h"
#include "client/ActionManager/ActionHandlerObject.h"
#include "descriptor/Descriptor/DescriptorCtrl.h"
#include "descriptor/Descriptor/DescriptorIds.h"
#include "descriptor/Descriptor/StdAnnotation.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {

constexpr InprocClass kDescriptorClass{CLSID_Descriptor, "Descriptor Control", "Apartment",
                                       "Pellin.Descriptor.Handler"};
constexpr InprocClass kEditorClass{CLSID_StdPropAnnotation, "Descriptor Control", "Apartment",
                                   "Pellin.Annotator.StdProperties"};

// The library's handler names no control for any action.
HRESULT NoControlFor(const GUID&, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = GUID_NULL;
  return PEL_E_ACTIONNOTHANDLED;
}

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_Descriptor) return ClassFactory<DescriptorCtrl>::GetClassObject(riid, ppv);
  if (clsid == CLSID_StdPropAnnotation)
    return ClassFactory<StdAnnotation>::GetClassObject(riid, ppv);
  if (clsid == CLSID_DescriptorActionHandler)
    return ActionHandlerFactory::GetClassObject(NoControlFor, riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Both controls as the picker registers its classes; the action handler's class key with its
// ProgID and this library.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  return GuardedCall("An undescribed exception was caught registering the Descriptor OCX.", [] {
    if (FAILED(RegisterInprocClass(kDescriptorClass)) || FAILED(RegisterInprocClass(kEditorClass)))
      return SELFREG_E_CLASS;
    ClassRegistration handler(CLSID_DescriptorActionHandler, KEY_ALL_ACCESS);
    handler.RegisterProgID("Pellin.Descriptor.ActionHandler");
    handler.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    return S_OK;
  });
}

// The controls go; the action handler's keys stay.
TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT description = UnregisterInprocClass(kDescriptorClass);
  const HRESULT editor = UnregisterInprocClass(kEditorClass);
  return FAILED(description) ? description : editor;
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kDescriptorRegisterPhases; }

// Nothing to put into the database.
TAMSEL_EXPORT LONG PellinRegister() { return 0; }
