// Helpers of the runtime's tests: the test component libraries, their entry points, and direct
// registry writes for class keys the component would not write itself.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/base/module.h"
#include "platform/com/com.h"
#include "platform/registry/registry.h"

namespace comtest {

inline std::string Canonical(const char* path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? resolved : path;
}

inline const std::string& ComponentPath() {
  static const std::string path = Canonical(TEST_COMPONENT_PATH);
  return path;
}

inline const std::string& NoEntryPointsPath() {
  static const std::string path = Canonical(TEST_NOEXPORT_PATH);
  return path;
}

// Calls an entry point of a library the way an installer does: load, call, free.
inline HRESULT CallEntryPoint(const std::string& path, const char* name) {
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) return E_FAIL;
  auto entry = reinterpret_cast<DllRegisterServerFn>(GetProcAddress(module, name));
  HRESULT hr = entry ? entry() : E_NOTIMPL;
  FreeLibrary(module);
  return hr;
}

inline bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

inline void WriteText(const std::string& subKey, const char* name, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

inline std::optional<std::string> ReadText(const std::string& subKey, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  char text[1024] = {};
  DWORD size = sizeof text - 1;
  LONG rc = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return std::string(text, strnlen(text, size));
}

inline bool KeyExists(const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

inline std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

}  // namespace comtest
