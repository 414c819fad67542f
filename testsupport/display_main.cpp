// The main of the display tests: an Xvfb display of the test's own, made before anything makes
// the QApplication. Listing the tests starts no display.
#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/display_test.h"
#include "testsupport/xvfb_display.h"

namespace tamsel::testing {

namespace {
std::string missing = "not started";
}  // namespace

const std::string& DisplayMissing() { return missing; }

}  // namespace tamsel::testing

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
  ::testing::InitGoogleTest(&argc, argv);
  static tamsel::testing::XvfbDisplay display;
  if (!listing) {
    std::string why;
    tamsel::testing::missing = display.Start(1280, 800, &why) ? std::string() : why;
  }
  return RUN_ALL_TESTS();
}
