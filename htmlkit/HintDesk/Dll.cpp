// The entry points of the HintDesk library: the note server's class object and registration.
#include "htmlkit/HintDesk/NoteServer.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"

namespace {
// Registering and unregistering both use this one record, so what is entered and what is removed
// stay in step.
constexpr InprocClass kNoteServerClass{CLSID_NoteServer, "NoteServer", "Apartment",
                                       "Quenby.NoteServer"};
}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  // Cleared before the class id is checked, so a caller asking for another class gets
  // CLASS_E_CLASSNOTAVAILABLE and a null pointer, not a stale one.
  if (ppv) *ppv = nullptr;
  if (clsid != CLSID_NoteServer) return CLASS_E_CLASSNOTAVAILABLE;
  return ClassFactory<NoteServer>::GetClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterInprocClass(kNoteServerClass); }
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInprocClass(kNoteServerClass); }
