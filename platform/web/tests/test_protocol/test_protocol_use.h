// The tests' side of the test handler: registering it the way setup does and reading its counts.
// The test target defines TEST_PROTOCOL_PATH.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/web/tests/test_protocol/test_protocol.h"
#include "testsupport/component_library.h"

namespace tamsel::testing {

inline void RegisterTestProtocol() {
  ASSERT_EQ(CallEntryPoint(TEST_PROTOCOL_PATH, "DllRegisterServer"), S_OK);
}

// The counts of the handler library as the runtime loaded it (the same library, so the same
// counters).
inline TestProtocolCounts ProtocolCounts() {
  static void* library = dlopen(TEST_PROTOCOL_PATH, RTLD_NOW | RTLD_LOCAL);
  TestProtocolCounts counts{};
  auto read =
      library ? reinterpret_cast<ReadTestProtocolCountsFn>(dlsym(library, "ReadTestProtocolCounts"))
              : nullptr;
  if (read) read(&counts);
  return counts;
}

}  // namespace tamsel::testing
