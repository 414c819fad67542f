// Stand-ins for the handler classes of the earlier release that the upgrade removes from every
// category: one aggregatable class that does nothing, registered as a marked handler class under
// each of the three class ids, so that the server loads it wherever a category names it.
#include "Common/COM/ClassRegistration.h"
#include "Tools/StoreMigrator/UpgradeSteps.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/module_lock.h"
#include "store/interfaces/PelPersist.h"

namespace {

class RetiredHandler final : public Aggregatable<IPelPersist> {
 public:
  explicit RetiredHandler(IUnknown* outer) : Aggregatable(outer) {}
  HRESULT SetObject(IPropertySet*, GUID) override { return S_OK; }
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }
};

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  for (const CLSID& retired : kRetiredHandlers)
    if (clsid == retired) return ClassFactory<RetiredHandler>::GetClassObject(riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  try {
    for (const CLSID& retired : kRetiredHandlers) {
      ClassRegistration registration(retired, KEY_ALL_ACCESS);
      registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
      registration.RegisterHandlerClass();
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
