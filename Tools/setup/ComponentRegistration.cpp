/*
 * Enters the installation's components in the registry by two routes: a library registers itself
 * when its DllRegisterServer is called, while the server and browser programs get a LocalServer32
 * key written here for each class. Library results are gathered one by one, so a failure does not
 * stop the rest. The program route stops at its first failure and describes it in *failure. The
 * explorer bar's step stands apart and calls its library's own entry point.
 */
#include "Tools/setup/ComponentRegistration.h"

#include <cstdio>
#include <initializer_list>

#include "admin/shared/AdminExceptions.h"
#include "admin/shared/PopulateList.h"
#include "browser/interfaces/ArkBrowser.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/installed_components.h"
#include "platform/base/module.h"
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
  // The size counts the terminating null, which belongs to REG_SZ data: a text of 5 characters is
  // stored as 6 bytes.
  LONG rc = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// The installed component libraries of a folder, in the order of their names.
class InstalledLibraries : public FileList {
 public:
  void AddPatterns() override { AddFiles("*.so"); }
  void AddFile(const std::string& path) override {
    if (IsInstalledComponent(path)) Append(Ptr<FileEntry>(new FileEntry(path)));
  }
  // Nothing to do per entry, as RegisterComponentLibraries walks the finished list itself.
  void ProcessEntry(FileEntry&) override {}
};

}  // namespace

ComponentRegistration RegisterComponentLibraries(const std::string& folder) {
  ComponentRegistration result;
  InstalledLibraries libraries;
  try {
    libraries.AddFolder(folder);
  } catch (const CException&) {
    return result;  // no folder: nothing registered
  }
  for (POSITION p = libraries.GetHeadPosition(); p;) {
    const std::string& path = libraries.GetNext(p).path;
    HRESULT hr = E_FAIL;
    try {
      hr = static_cast<HRESULT>(PopulateList::EntryPointCall(path, "DllRegisterServer"));
    } catch (const LibEntryError&) {
      // A library without the entry point goes into neither list, so it does not count as a
      // failure.
      continue;
    } catch (const FileError& e) {
      result.failures.push_back("cannot load " + path + ": " + e.Describe());
      continue;
    }
    if (SUCCEEDED(hr)) {
      result.registered.push_back(path);
      continue;
    }
    char code[16];
    // The cast through the 32-bit DWORD keeps a negative HRESULT from being sign-extended where
    // long has 64 bits: E_FAIL prints as 0x80004005.
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(static_cast<DWORD>(hr)));
    result.failures.push_back("DllRegisterServer of " + path + " returned " + code);
  }
  return result;
}

namespace {

bool RegisterLocalServer(const std::string& program, std::initializer_list<CLSID> classes,
                         std::string* failure) {
  const std::string commandLine = LocalServerCommandLine(program);
  if (commandLine.empty()) {
    *failure = "the program's path holds a double quote: " + program;
    return false;
  }
  // Keys written before a failure stay: if the second class fails, the first remains registered
  // and *failure names the second.
  for (const CLSID& clsid : classes) {
    const std::string key = "CLSID\\" + GuidToString(clsid) + "\\LocalServer32";
    if (!SetClassText(key, commandLine)) {
      *failure = "cannot write LocalServer32 of " + GuidToString(clsid);
      return false;
    }
  }
  return true;
}

}  // namespace

bool RegisterServerProgram(const std::string& program, std::string* failure) {
  return RegisterLocalServer(program, {CLSID_Curator, CLSID_CuratorSessionSet}, failure);
}

bool RegisterBrowserProgram(const std::string& program, std::string* failure) {
  return RegisterLocalServer(program, {CLSID_ArkBrowser}, failure);
}

bool InstallExplorerBar(const std::string& folder) {
  HMODULE library = LoadInstalledLibrary(folder + "/WebPane.so");
  if (!library) return false;
  auto install = reinterpret_cast<int (*)(DWORD)>(GetProcAddress(library, "ExplorerBarInstall"));
  // The library must stay loaded until this call has returned. Its result is not looked at; the
  // return value below tells whether the entry point was found.
  if (install) install(0);
  FreeLibrary(library);
  return install != nullptr;
}

}  // namespace tamsel::setup
