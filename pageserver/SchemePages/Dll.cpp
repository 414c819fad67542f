// The entry points of the SchemePages library: the class object of the tamsel: protocol handler,
// its registration for the scheme, and the answers to the population driver.
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "pageserver/SchemePages/PageWorkers.h"
#include "pageserver/SchemePages/ProtocolSession.h"
#include "pageserver/SchemePages/TamselProtocol.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "store/StoreClassObjects.h"

namespace {

constexpr char kClassDescription[] = "Tamsel Pluggable Protcolol Handler";
constexpr char kHandlerKey[] = "PROTOCOLS\\Handler\\tamsel";
constexpr char kHandlerDescription[] = "tamsel: Asychronous Pluggable Protocol Handler";
// The population phases the library takes part in.
constexpr LONG kSchemePagesPhases = 0x10;

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  if (clsid != CLSID_TamselProtocol) {
    REPORT_FAILURE("SchemePages DllGetClassObject: asked for CLSID %s.",
                   GuidToString(clsid).c_str());
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  HRESULT hr = StoreClassFactory<TamselProtocol>::GetClassObject(riid, ppv);
  return hr == E_UNEXPECTED || SUCCEEDED(hr) ? hr : E_NOINTERFACE;
}

// Not while an object, a factory or a lock keeps the library, nor while a worker thread still
// runs its code; the module's session ends when the answer is yes.
TAMSEL_EXPORT HRESULT DllCanUnloadNow() {
  if (ModuleCanUnloadNow() != S_OK || !PageWorkersGone()) return S_FALSE;
  return ReleaseProtocolSession() ? S_OK : S_FALSE;
}

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    ClassRegistration registration(CLSID_TamselProtocol, KEY_ALL_ACCESS);
    registration.ClassKey().SetString(nullptr, kClassDescription);
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    RegistryKey handler;
    handler.Create(HKEY_CLASSES_ROOT, kHandlerKey, KEY_ALL_ACCESS);
    handler.SetString(nullptr, kHandlerDescription);
    handler.SetString("CLSID", GuidToString(CLSID_TamselProtocol));
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the SchemePages DLL.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() { return S_OK; }

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kSchemePagesPhases; }

TAMSEL_EXPORT LONG PellinRegister() { return 0; }
