// The entry points of the NameIndex library: the class object of StringToGuidMap, its
// registration, and the population entry points.
#include "platform/com/com.h"
#include "store/NameIndex/StringToGuidMap.h"
#include "store/StoreClassObjects.h"
#include "store/interfaces/PellinRegister.h"

namespace {

// The class key with the description, its ProgID subkey and InprocServer32 with this library's
// path and ThreadingModel "Apartment". Nothing is written under the ProgID itself: the class is
// created by its CLSID. The index is the handler of the categories that hold indexes.
constexpr StoreClass kStringToGuidMapClass = {
    CLSID_StringToGuidMap, "Pellin.StringToGuidMap", "Pellin.StringToGuidMapper",
    "An undescribed exception was caught registering the NameIndex DLL.", true};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return GetStoreClassObject<StoreClassFactory<StringToGuidMap>>(CLSID_StringToGuidMap, clsid, riid,
                                                                 ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterStoreClass(kStringToGuidMapClass); }

TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterStoreClass(CLSID_StringToGuidMap); }

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseIndexes; }

// The index installs nothing in a new database: the categories that hold indexes add it as their
// handler.
TAMSEL_EXPORT LONG PellinRegister() { return 0; }
