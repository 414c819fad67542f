/*
 * Writes and removes the registry keys that let a class be found by its class id and by its
 * ProgID. Registration goes from the class key to the server path, the threading model and the
 * ProgID keys, and stops at the first failure, leaving what it has written. Removal tries both
 * trees even when the first fails, and reports one result for the two.
 */
#include "platform/com/module/inproc_registration.h"

#include <cstring>

#include "platform/base/module.h"
#include "platform/registry/registry.h"

namespace {

// Creates the key when it is missing; a NULL name writes its default value. The size counts the
// terminator, so "Both" is stored as 5 bytes.
LONG WriteDefault(HKEY root, const std::string& subKey, const char* name, const char* text) {
  HKEY key = nullptr;
  LONG rc = RegCreateKeyEx(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                     static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(key);
  return rc;
}

std::string ReadDefault(HKEY root, const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char text[64] = {};
  // One byte is held back, so text stays terminated when the value fills the buffer. A braced GUID
  // takes 38 of the 63 characters.
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  LONG rc = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return {};
  return std::string(text, strnlen(text, size));
}

LONG DeleteTree(HKEY root, const std::string& subKey) {
  LONG rc = SHDeleteKey(root, subKey.c_str());
  // A missing key counts as deleted, so unregistering twice succeeds.
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

}  // namespace

std::string ThisModulePath() {
  // This function's own address lies in the module it is linked into, so a library gets its own
  // path, not the host program's.
  return ModulePathOfAddress(reinterpret_cast<const void*>(&ThisModulePath));
}

HRESULT RegisterInprocClass(const InprocClass& c) {
  const std::string clsid = GuidToString(c.clsid);
  const std::string classKey = "CLSID\\" + clsid;
  const std::string path = ThisModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  const char* description = c.description ? c.description : "";
  bool ok = WriteDefault(HKEY_CLASSES_ROOT, classKey, nullptr, description) == ERROR_SUCCESS &&
            WriteDefault(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", nullptr, path.c_str()) ==
                ERROR_SUCCESS;
  if (ok && c.threadingModel)
    ok = WriteDefault(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "ThreadingModel",
                      c.threadingModel) == ERROR_SUCCESS;
  if (ok && c.progId && *c.progId) {
    const std::string progId = c.progId;
    // Links both ways: the class key names the ProgID, and the ProgID's CLSID key names the class,
    // which UnregisterInprocClass checks before deleting.
    ok = WriteDefault(HKEY_CLASSES_ROOT, classKey + "\\ProgID", nullptr, c.progId) ==
             ERROR_SUCCESS &&
         WriteDefault(HKEY_CLASSES_ROOT, progId, nullptr, description) == ERROR_SUCCESS &&
         WriteDefault(HKEY_CLASSES_ROOT, progId + "\\CLSID", nullptr, clsid.c_str()) ==
             ERROR_SUCCESS;
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterInprocClass(const InprocClass& c) {
  const std::string clsid = GuidToString(c.clsid);
  bool ok = DeleteTree(HKEY_CLASSES_ROOT, "CLSID\\" + clsid) == ERROR_SUCCESS;
  if (c.progId && *c.progId) {
    const std::string progId = c.progId;
    // Another class may have taken the ProgID over since; its keys stay.
    GUID named{};
    // DeleteTree stands before "&& ok" so that it runs even when removing the class key failed.
    if (ParseGuid(ReadDefault(HKEY_CLASSES_ROOT, progId + "\\CLSID"), named) && named == c.clsid)
      ok = DeleteTree(HKEY_CLASSES_ROOT, progId) == ERROR_SUCCESS && ok;
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}
