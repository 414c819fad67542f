#include "Tools/setup/ComponentRegistration.h"

#include <cstdio>

#include "Tools/setup/ComponentFiles.h"
#include "Tools/setup/EntryPoints.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/local_server.h"
#include "platform/registry/registry.h"

namespace tamsel::setup {

namespace {

// The default value of a key under HKEY_CLASSES_ROOT, the key made when missing.
bool SetClassText(const std::string& subKey, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace

ComponentRegistration RegisterComponentLibraries(const std::string& folder) {
  ComponentRegistration result;
  for (const std::string& path : ComponentFiles(folder)) {
    if (!Exports(path, "DllRegisterServer")) continue;
    HRESULT hr = CallEntryPoint(path, "DllRegisterServer");
    if (SUCCEEDED(hr)) {
      result.registered.push_back(path);
      continue;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(static_cast<DWORD>(hr)));
    result.failures.push_back("DllRegisterServer of " + path + " returned " + code);
  }
  return result;
}

bool RegisterServerProgram(const std::string& program, std::string* failure) {
  const std::string commandLine = LocalServerCommandLine(program);
  if (commandLine.empty()) {
    *failure = "the server program's path holds a double quote: " + program;
    return false;
  }
  for (const CLSID& clsid : {CLSID_Curator, CLSID_CuratorSessionSet}) {
    const std::string key = "CLSID\\" + GuidToString(clsid) + "\\LocalServer32";
    if (!SetClassText(key, commandLine)) {
      *failure = "cannot write LocalServer32 of " + GuidToString(clsid);
      return false;
    }
  }
  return true;
}

}  // namespace tamsel::setup
