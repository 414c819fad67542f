// The entry points of the ShellVerb library: the class object of the command that adds files and
// folders to My New Clips, and its registration for every file ("*") and every folder ("Folder").
#include <string>

#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "Common/RegistryKey.h"
#include "platform/com/com.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"
#include "shell/ShellVerb/MenuHandler.h"
#include "shell/shared/ShellClassFactory.h"
#include "shell/shared/ShellRegistration.h"

namespace {

constexpr char kProgId[] = "Tamsel.Shell.ContextHandler";
constexpr char kHandlerName[] = "Tamsel";

std::string ClassKey() { return "clsid\\" + guid(CLSID_MenuHandler).AsString(); }

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ShellClassFactory<MenuHandler>::GetClassObject(clsid, CLSID_MenuHandler, riid, ppv);
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Always S_OK: a class entry that cannot be written is reported; the handler keys are written as
// far as they can be.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  using ShellRegistration::SetValue;
  const std::string id = guid(CLSID_MenuHandler).AsString();
  try {
    SetValue(HKEY_CLASSES_ROOT, ClassKey(), nullptr, kProgId);
    SetValue(HKEY_CLASSES_ROOT, ClassKey() + "\\InProcServer32", nullptr, ThisModulePath());
    SetValue(HKEY_CLASSES_ROOT, ClassKey() + "\\InProcServer32", "ThreadingModel", "Apartment");
    SetValue(HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CLSID", nullptr, id);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering CoClass \"%s\" (CLSID==%s)",
                  kProgId, id.c_str());
  }
  try {
    for (const char* type : {"*", "Folder"})
      SetValue(HKEY_CLASSES_ROOT,
               std::string(type) + "\\shellex\\ContextMenuHandlers\\" + kHandlerName, nullptr, id);
  } catch (...) {
  }
  return S_OK;
}

// Removes the class key; the ProgID and the handler keys stay.
TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    RegistryKey classes;
    classes.Open(HKEY_CLASSES_ROOT, nullptr, KEY_ALL_ACCESS);
    classes.DeleteKeyTree(ClassKey().c_str());
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
