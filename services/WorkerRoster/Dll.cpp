// The entry points of the WorkerRoster library: the class's singleton factory and its
// registration.
#include "Common/COM/ClassRegistration.h"
#include "Common/COM/SingletonFactory.h"
#include "Common/DebugReports.h"
#include "Common/ReportMacros.h"
#include "platform/com/module/module_lock.h"
#include "services/WorkerRoster/WorkerRoster.h"

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  // A failure here becomes E_UNEXPECTED without a report, unlike in the two registration entry
  // points. The null was stored before the try, so it is there even if the first call inside
  // throws.
  try {
    DebugReports::SetModulePaths(nullptr);
    if (clsid == CLSID_WorkerRoster)
      return SingletonFactory<WorkerRoster>::GetClassObject(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  try {
    ClassRegistration registration(CLSID_WorkerRoster, KEY_ALL_ACCESS);
    // Threads of the multithreaded apartment may share one roster under this model and call it at
    // the same time, which is why the roster has a lock.
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kBoth);
    registration.RegisterProgID("Greyfen.WorkerRoster");
    return S_OK;
  } catch (const CException& e) {
    // Either handler ends at the E_UNEXPECTED below; a throw from the second step leaves what the
    // first has written.
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the WorkerRoster DLL.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    // The temporary lives only for this statement, so its destructor too runs inside the try.
    ClassRegistration(CLSID_WorkerRoster, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught unregistering the WorkerRoster DLL.");
  }
  return E_UNEXPECTED;
}
