// A single-threaded apartment with the IdBag library registered from its own entry point; the
// classes are created by CLSID through the runtime only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/com/com.h"
#include "store/interfaces/GuidCollections.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace idbagtest {

inline const std::string& LibraryPath() {
  static const std::string path = tamsel::testing::Canonical(IDBAG_LIBRARY_PATH);
  return path;
}

class LibraryTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(tamsel::testing::CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override { CoUninitialize(); }
};

}  // namespace idbagtest
