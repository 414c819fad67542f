// The main frame in the test's process with the real server, on the Xvfb display of the test's
// own (display_main.cpp): without a display the test skips and says why.
#pragma once

#include "browser/tests/frame_fixture.h"
#include "testsupport/display_test.h"

namespace browsertest {

class FrameDisplayTest : public FrameTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    FrameTest::SetUp();
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    FrameTest::TearDown();
  }
};

}  // namespace browsertest
