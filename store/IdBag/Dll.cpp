// The entry points of the IdBag library: the class objects of IdBag and GuidList, their
// registration, and the population entry points.
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "platform/com/module/module_lock.h"
#include "store/IdBag/GuidList.h"
#include "store/IdBag/IdBag.h"
#include "store/StoreClassObjects.h"
#include "store/interfaces/PellinRegister.h"

namespace {

struct CoClass {
  const char* name;
  CLSID clsid;
};
constexpr CoClass kCoClasses[] = {{"IdBag", CLSID_IdBag}, {"GuidList", CLSID_GuidList}};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_IdBag) return StoreClassFactory<IdBag>::GetClassObject(riid, ppv);
  if (clsid == CLSID_GuidList) return StoreClassFactory<GuidList>::GetClassObject(riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Each class key: the class name as default value, InprocServer32 with this library's path and
// ThreadingModel "Apartment". A class that fails is reported and does not stop the other.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  for (const CoClass& c : kCoClasses) {
    try {
      ClassRegistration registration(c.clsid, KEY_ALL_ACCESS);
      registration.ClassKey().SetString(nullptr, c.name);
      registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught registering CoClass \"%s\" (CLSID==%s)",
                    c.name, GuidToString(c.clsid).c_str());
    }
  }
  return S_OK;
}

// Stops at the first class that fails (E_FAIL).
TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  for (const CoClass& c : kCoClasses) {
    HRESULT hr = UnregisterStoreClass(c.clsid);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

TAMSEL_EXPORT LONG PellinRegister() { return 0; }
