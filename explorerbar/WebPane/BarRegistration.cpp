#include "explorerbar/WebPane/BarRegistration.h"

#include "Common/RegistryKey.h"
#include "explorerbar/WebPane/BarIds.h"
#include "platform/com/com.h"
#include "platform/com/comcat.h"
#include "platform/shell/desk_band.h"

namespace webpane {

namespace {

const std::string& ClassKeyPath() {
  static const std::string path = "CLSID\\" + GuidToString(CLSID_TheBar);
  return path;
}

const std::string& ButtonKeyPath() {
  static const std::string path = kExtensionsKey + GuidToString(kBarButtonId);
  return path;
}

std::string IconValue(const std::string& module, UINT id) {
  return module + "," + std::to_string(id);
}

// Marks (or unmarks) the band as a class of the info-band category through the component
// categories manager, in the caller's apartment or, when the caller is in none, in the
// multithreaded one for the call (a single-threaded apartment would start the thread's message
// loop before a program has made its application). Whether it was done.
bool MarkAsInfoBand(bool mark) {
  const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  ICatRegister* manager = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                IID_OF(ICatRegister), reinterpret_cast<void**>(&manager));
  if (SUCCEEDED(hr) && manager) {
    CATID band[] = {CATID_InfoBand};
    hr = mark ? manager->RegisterClassImplCategories(CLSID_TheBar, 1, band)
              : manager->UnRegisterClassImplCategories(CLSID_TheBar, 1, band);
    manager->Release();
  }
  if (SUCCEEDED(joined)) CoUninitialize();
  return SUCCEEDED(hr);
}

// Deletes the key tree when it is there; whether it is gone.
bool DeleteTree(HKEY root, const std::string& path) {
  const LONG rc = SHDeleteKey(root, path.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace

void RegisterBar(const std::string& module, bool currentUser) {
  RegistryKey classKey;
  classKey.Create(HKEY_CLASSES_ROOT, ClassKeyPath().c_str(), KEY_ALL_ACCESS);
  classKey.SetString("", kBarName);

  RegistryKey server;
  server.Create(classKey, "InprocServer32", KEY_ALL_ACCESS);
  server.SetString("", module);
  server.SetString("ThreadingModel", "Apartment");

  RegistryKey name;
  name.Create(HKEY_CLASSES_ROOT, (std::string(kBarName) + "\\CLSID").c_str(), KEY_ALL_ACCESS);
  name.SetString("", GuidToString(CLSID_TheBar));

  MarkAsInfoBand(true);

  RegistryKey button;
  button.Create(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, ButtonKeyPath().c_str(),
                KEY_ALL_ACCESS);
  button.SetString("Default Visible", "yes");
  button.SetString("ButtonText", "Tamsel");
  button.SetString("CLSID", GuidToString(CLSID_ExplorerBarButton));
  button.SetString("BandCLSID", GuidToString(CLSID_TheBar));
  button.SetString("Icon", IconValue(module, IDI_BAR_BUTTON));
  button.SetString("HotIcon", IconValue(module, IDI_BAR_BUTTON_HOT));
}

HRESULT UnregisterBar(bool currentUser) {
  const bool unmarked = MarkAsInfoBand(false);
  const bool removed = DeleteTree(HKEY_CLASSES_ROOT, ClassKeyPath()) &&
                       DeleteTree(HKEY_CLASSES_ROOT, kBarName) &&
                       DeleteTree(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                                  ButtonKeyPath());
  return unmarked && removed ? S_OK : SELFREG_E_CLASS;
}

void ClearBarCaches() {
  for (const GUID& category : {CATID_InfoBand, CATID_CommBand}) {
    try {
      RegistryKey list;
      list.Create(HKEY_CURRENT_USER, (kBarCacheKey + GuidToString(category)).c_str(),
                  KEY_ALL_ACCESS);
      list.DeleteSubKey("Enum");
    } catch (...) {
      // Nothing cached for this category: the other is cleared all the same.
    }
  }
}

}  // namespace webpane
