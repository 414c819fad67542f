// Small helpers for the registry tests.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace regtest {

// The size passed is exactly bytes.size(), so embedded NULs survive and no terminator is added. A
// test can therefore store malformed text or odd-sized numbers on purpose.
inline LONG Set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
  return RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
}

// Counts the terminating NUL of c_str() into the value: "abc" is stored as 4 bytes and an empty
// text as 1.
inline LONG SetText(HKEY key, const char* name, const std::string& text) {
  return Set(key, name, REG_SZ, std::string(text.c_str(), text.size() + 1));
}

// The value's bytes (type in *type), or "<error N>".
inline std::string Get(HKEY key, const char* name, DWORD* type = nullptr) {
  DWORD size = 0, t = 0;
  // Without a buffer this call reports only the type and the size needed for the allocation below.
  LONG rc = RegQueryValueEx(key, name, nullptr, &t, nullptr, &size);
  if (rc != ERROR_SUCCESS) return "<error " + std::to_string(rc) + ">";
  std::string data(size, '\0');
  rc = RegQueryValueEx(key, name, nullptr, &t, reinterpret_cast<BYTE*>(data.data()), &size);
  if (rc != ERROR_SUCCESS) return "<error " + std::to_string(rc) + ">";
  if (type) *type = t;
  // The second call sets size to the bytes it delivered. Nothing is stripped, so text written by
  // SetText comes back with its NUL and must be compared with it.
  return data.substr(0, size);
}

// Also opens a key that already exists. The caller closes the returned key; nullptr stands for any
// failure.
inline HKEY Create(HKEY parent, const char* path) {
  HKEY key = nullptr;
  return RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) == ERROR_SUCCESS
             ? key
             : nullptr;
}

inline LONG Open(HKEY parent, const char* path, HKEY* key) {
  return RegOpenKeyEx(parent, path, 0, KEY_READ, key);
}

inline std::vector<std::string> SubkeyNames(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // In: the buffer's capacity; out: the name's length without its NUL. It must be reset each
    // round, or a short name would shrink the room for the next one.
    DWORD cch = sizeof name;
    if (RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, cch);
  }
  return names;
}

inline std::vector<std::string> ValueNames(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD cch = sizeof name;
    if (RegEnumValue(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, cch);
  }
  return names;
}

}  // namespace regtest
