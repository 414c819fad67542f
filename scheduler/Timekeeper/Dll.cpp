// The entry points of the Timekeeper library: the scheduler's class object and registration, and
// its population: the category "Scheduler" under the root with the scheduler installed on it.
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "client/CategoryFace.h"
#include "client/CuratorFace.h"
#include "platform/com/module/module_lock.h"
#include "scheduler/Timekeeper/Scheduler.h"
#include "store/StoreClassObjects.h"

namespace {
constexpr LONG kPopulationPhases = 0x110;
}  // namespace

// A new class factory per call, for the scheduler's class only; E_NOINTERFACE when the factory
// does not answer riid.
TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return GetStoreClassObject<StoreClassFactory<Scheduler>>(CLSID_Timekeeper, clsid, riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// The class key with this library as its apartment-threaded in-process server, the ProgID both
// ways, and the handler-class mark without which no category loads it.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    ClassRegistration(CLSID_Timekeeper, KEY_ALL_ACCESS).RegisterInprocHandler("Pellin.Timekeeper");
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the Timekeeper class.");
  }
  return E_UNEXPECTED;
}

// Unregistering is not supported; nothing changes.
TAMSEL_EXPORT HRESULT DllUnregisterServer() { return E_FAIL; }

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPopulationPhases; }

// The same in every phase: finds or makes "Scheduler" under the root, names it and installs the
// scheduler (a class installed already is not listed twice). S_OK; PEL_E_NOCURATOR without a
// server, E_FAIL when the category can be neither found nor made, E_UNEXPECTED after an
// exception.
TAMSEL_EXPORT HRESULT PellinRegister() {
  StartStoreModule();
  try {
    CuratorFace server;
    if (!server.curator.p) return PEL_E_NOCURATOR;
    FaceQI<ICategory> root = server.GetRootCategory();
    CategoryFace scheduler(ArkID_Scheduler, root.p);
    if (!scheduler.category.p) return E_FAIL;
    HRESULT hr = scheduler.category->SetName("Scheduler");
    if (FAILED(hr)) REPORT_HRESULT(hr);
    hr = scheduler.category->AddHandler(CLSID_Timekeeper);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught creating the category and installing the handler.");
  }
  return E_UNEXPECTED;
}
