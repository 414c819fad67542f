// The entry points of the AttributeHost library: the class object of PropHandler, its
// registration, and the population entry points.
#include "platform/com/com.h"
#include "store/AttributeHost/PropHandler.h"
#include "store/StoreClassObjects.h"
#include "store/interfaces/PellinRegister.h"

namespace {

constexpr StoreClass kPropHandlerClass = {
    CLSID_PropHandler, "Pellin.AttributeHost", nullptr,
    "An undescribed exception was caught registering the AttributeHost DLL."};

}  // namespace

// Made aggregated, a set must be asked for IUnknown (else E_INVALIDARG); an exception while
// making it gives E_NOINTERFACE. *ppv is NULL on failure.
TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return GetStoreClassObject<StoreClassFactory<PropHandler, E_NOINTERFACE>>(CLSID_PropHandler,
                                                                            clsid, riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterStoreClass(kPropHandlerClass); }

TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterStoreClass(CLSID_PropHandler); }

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kPellinPhaseHandlers; }

TAMSEL_EXPORT LONG PellinRegister() { return S_OK; }
