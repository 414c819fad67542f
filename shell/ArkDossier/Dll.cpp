// The entry points of the ArkDossier library: the class object of the ".category" shell object,
// its registration (the file type with its extensions), and Launch_PrimaryArk, the command-line
// entry point that shows a file's primary category.
#include <string>

#include "Common/COM/FacePtr.h"
#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "Common/RegistryKey.h"
#include "client/ArkProfile.h"
#include "platform/com/com.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "shell/ArkDossier/DossierIds.h"
#include "shell/ArkDossier/ShellArkDossier.h"
#include "shell/shared/ShellClassFactory.h"
#include "shell/shared/ShellRegistration.h"

namespace {

constexpr char kTypeName[] = "Category File";
constexpr char kExtension[] = ".category";
constexpr char kHandlerName[] = "Orvale";
// The per-user list of approved file-manager extensions (registration is per user here).
constexpr char kApprovedKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
// DefaultIcon names the module's fifth icon, the file type's.
constexpr int kFileIconIndex = 4;

std::string ClassKey() { return "clsid\\" + guid(CLSID_ShellArkDossier).AsString(); }

void WriteRegistration() {
  using ShellRegistration::MakeKey;
  using ShellRegistration::SetValue;
  const std::string id = guid(CLSID_ShellArkDossier).AsString();
  const std::string module = ThisModulePath();
  const std::string progId = kArkDossierProgId;
  SetValue(HKEY_CLASSES_ROOT, ClassKey(), nullptr, progId);
  SetValue(HKEY_CLASSES_ROOT, ClassKey() + "\\InprocServer32", nullptr, module);
  SetValue(HKEY_CLASSES_ROOT, ClassKey() + "\\InprocServer32", "ThreadingModel", "Apartment");
  MakeKey(HKEY_CLASSES_ROOT, ClassKey() + "\\shellex\\MayChangeDefaultMenu");
  SetValue(HKEY_CLASSES_ROOT, progId + "\\CLSID", nullptr, id);
  try {
    SetValue(HKEY_CURRENT_USER, kApprovedKey, id.c_str(), progId);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering a shell extension.");
  }
  SetValue(HKEY_CLASSES_ROOT, kExtension, nullptr, progId);
  SetValue(HKEY_CLASSES_ROOT, progId, nullptr, kTypeName);
  SetValue(HKEY_CLASSES_ROOT, std::string(kExtension) + "\\ShellNew", "NullFile", "");
  SetValue(HKEY_CLASSES_ROOT, progId + "\\DefaultIcon", nullptr,
           module + "," + std::to_string(kFileIconIndex));
  const std::string shellex = progId + "\\shellex\\";
  SetValue(HKEY_CLASSES_ROOT, shellex + "ContextMenuHandlers\\" + kHandlerName, nullptr, id);
  SetValue(HKEY_CLASSES_ROOT, shellex + "DropHandler", nullptr, id);
  SetValue(HKEY_CLASSES_ROOT, shellex + "PropertySheetHandlers\\" + kHandlerName, nullptr, id);
  SetValue(HKEY_CLASSES_ROOT, shellex + "{00021500-0000-0000-C000-000000000046}", nullptr, id);
}

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ShellClassFactory<ShellArkDossier>::GetClassObject(clsid, CLSID_ShellArkDossier, riid,
                                                            ppv);
}

// The object that owns the clipboard is let go first when the clipboard holds its copy no more.
TAMSEL_EXPORT HRESULT DllCanUnloadNow() {
  ShellArkDossier::ReleaseClipboardOwner();
  return ModuleCanUnloadNow();
}

TAMSEL_EXPORT HRESULT DllRegisterServer() {
  try {
    WriteRegistration();
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering the ArkDossier DLL.");
  }
  return E_UNEXPECTED;
}

// Removes the class key and, when nothing is left below it, the ProgID's key; the file type and
// its handler keys stay.
TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  try {
    RegistryKey classes;
    classes.Open(HKEY_CLASSES_ROOT, nullptr, KEY_ALL_ACCESS);
    classes.DeleteKeyTree(ClassKey().c_str());
    RegDeleteKey(HKEY_CLASSES_ROOT, kArkDossierProgId);
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught unregistering the ArkDossier DLL.");
  }
  return E_UNEXPECTED;
}

// Shows the primary category of the ".category" file the command line names as it stands (no
// quotes removed): by the file's stored target; a file without bindings shows the dialog that
// says how to make them.
TAMSEL_EXPORT void Launch_PrimaryArk(HWND, HINSTANCE, LPSTR commandLine, int) {
  const HRESULT initialised = CoInitialize(nullptr);
  ModuleLock();
  try {
    FacePtr<ArkProfile> profile(new ArkProfile(std::string(commandLine ? commandLine : "")));
    if (profile && !profile->bindings.IsEmpty() && profile->bindings.p->IsEmpty() == S_FALSE) {
      profile->LaunchPrimaryCategory(true, false);
    } else if (const DialogTemplate* tmpl = FindDialogTemplate(ThisModule(), IDD_NO_BINDINGS)) {
      Dialog notice(tmpl);
      notice.DoModal(nullptr);
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught launching the primary category.");
  }
  ModuleUnlock();
  if (initialised != RPC_E_CHANGED_MODE) CoUninitialize();
}
