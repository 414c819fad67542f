#include "Common/COM/HandlerClasses.h"

#include <string>

namespace {

std::string MarkPath() { return "Implemented Categories\\" + GuidToString(CATID_PellinHandlers); }

}  // namespace

void MarkHandlerClass(RegistryKey& classKey) {
  RegistryKey mark;
  mark.Create(classKey, MarkPath().c_str(), KEY_ALL_ACCESS);
}

void MarkHandlerClass(REFCLSID clsid) {
  RegistryKey classKey;
  classKey.Create(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(clsid)).c_str(), KEY_ALL_ACCESS);
  MarkHandlerClass(classKey);
}

bool IsHandlerClass(REFCLSID clsid) {
  if (clsid == GUID_NULL) return false;
  const std::string path = "CLSID\\" + GuidToString(clsid) + "\\" + MarkPath();
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}
