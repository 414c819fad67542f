// The entry points of the Envelopes library: the class objects of its handler classes, their
// registration, and the population entry points that install the stock envelope categories.
#include "Common/ReportMacros.h"
#include "envelopes/Envelopes/EnvelopeClasses.h"
#include "envelopes/Envelopes/StockCategories.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "store/StoreModule.h"

// The population phase of the envelopes: after the type categories and the indexes.
constexpr LONG kEnvelopesPhase = 0x1000;

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  const EnvelopeClass* c = FindEnvelopeClass(clsid);
  if (!c) return CLASS_E_CLASSNOTAVAILABLE;
  return c->getClassObject(riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  StartStoreModule();
  try {
    for (const EnvelopeClass& c : EnvelopeClasses()) RegisterEnvelopeClass(c);
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering CLSIDs.");
  }
  return E_UNEXPECTED;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    for (const EnvelopeClass& c : EnvelopeClasses()) UnregisterEnvelopeClass(c);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

TAMSEL_EXPORT LONG PellinRegisterInfo() { return kEnvelopesPhase; }

TAMSEL_EXPORT LONG PellinRegister() {
  StartStoreModule();
  try {
    return InstallStockEnvelopeCategories();
  } catch (...) {
    return E_UNEXPECTED;
  }
}
