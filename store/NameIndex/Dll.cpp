// The entry points of the NameIndex library: the class object of StringToGuidMap, its
// registration, and the population entry points.
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "platform/com/com.h"
#include "store/IdBag/ValueClassFactory.h"
#include "store/NameIndex/StringToGuidMap.h"
#include "store/StoreModule.h"
#include "store/interfaces/PellinRegister.h"

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  if (clsid != CLSID_StringToGuidMap) return CLASS_E_CLASSNOTAVAILABLE;
  return ValueClassFactory<StringToGuidMap>::GetClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// The class key with the description, its ProgID subkey and InprocServer32 with this library's
// path and ThreadingModel "Apartment". Nothing is written under the ProgID itself: the class is
// created by its CLSID.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    ClassRegistration registration(CLSID_StringToGuidMap, KEY_ALL_ACCESS);
    registration.ClassKey().SetString(nullptr, "Pellin.StringToGuidMap");
    RegistryKey progId;
    progId.Create(registration.ClassKey(), "ProgID", KEY_ALL_ACCESS);
    progId.SetString(nullptr, "Pellin.StringToGuidMapper");
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the NameIndex DLL.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    ClassRegistration(CLSID_StringToGuidMap, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseIndexes; }

// The index installs nothing in a new database: the categories that hold indexes add it as their
// handler.
TAMSEL_EXPORT LONG PellinRegister() { return 0; }
