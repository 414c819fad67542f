// Helpers for tests that use component libraries only the way clients do: registered through
// their own entry points, created by CLSID through the runtime, never linked.
#pragma once

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/base/hresult.h"
#include "platform/base/module.h"
#include "platform/com/com.h"
#include "platform/registry/registry.h"

namespace tamsel::testing {

inline std::string Canonical(const char* path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? resolved : path;
}

// Loads the library, calls the entry point with no arguments and frees the library again, the
// way an installer does; `failed` when the library cannot be loaded or lacks the entry point.
template <class Result = HRESULT>
Result CallEntryPoint(const std::string& path, const char* name, Result failed = E_FAIL) {
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) return failed;
  auto entry = reinterpret_cast<Result (*)()>(GetProcAddress(module, name));
  Result result = entry ? entry() : failed;
  FreeLibrary(module);
  return result;
}

inline bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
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

// Whether the key exists under the root (the classes unless told otherwise).
inline bool KeyExists(const std::string& subKey, HKEY root = HKEY_CLASSES_ROOT) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline std::string ClassKey(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

// CoCreateInstance typed by the interface; NULL on failure.
template <class I>
I* Create(REFCLSID clsid, DWORD clsctx = CLSCTX_INPROC_SERVER, HRESULT* result = nullptr) {
  I* object = nullptr;
  HRESULT hr =
      CoCreateInstance(clsid, nullptr, clsctx, IID_OF(I), reinterpret_cast<void**>(&object));
  if (result) *result = hr;
  return SUCCEEDED(hr) ? object : nullptr;
}

}  // namespace tamsel::testing
