// The libraries the HTML button's tests create by class id: the control (with its pages) and the
// formatter, registered through their own entry points as an installer does.
#pragma once

#include <gtest/gtest.h>

#include "testsupport/component_library.h"

inline void RegisterKnobLibraries() {
  using tamsel::testing::CallEntryPoint;
  using tamsel::testing::Canonical;
  ASSERT_EQ(CallEntryPoint(Canonical(MARKUPKNOB_LIBRARY_PATH), "DllRegisterServer"), S_OK);
  ASSERT_EQ(CallEntryPoint(Canonical(MARKUPSTYLER_LIBRARY_PATH), "DllRegisterServer"), S_OK);
}
