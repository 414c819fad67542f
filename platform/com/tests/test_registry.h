// Helpers of the runtime's tests: the test component libraries and direct registry writes for
// class keys the component would not write itself; loading libraries and reading the registry
// come from testsupport/component_library.h.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/registry/registry.h"
#include "testsupport/component_library.h"

namespace comtest {

using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using tamsel::testing::ClassKey;
using tamsel::testing::IsLoaded;
using tamsel::testing::KeyExists;
using tamsel::testing::ReadText;

inline const std::string& ComponentPath() {
  static const std::string path = Canonical(TEST_COMPONENT_PATH);
  return path;
}

inline const std::string& NoEntryPointsPath() {
  static const std::string path = Canonical(TEST_NOEXPORT_PATH);
  return path;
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

}  // namespace comtest
