// The entry points of the ArkChooser library. Its control class joins with the picker's control
// window; until then the library serves no class.
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID, REFIID, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }
