// Tests that need a real window system run on an Xvfb display of their own (display_main.cpp
// starts it before the QApplication); without Xvfb they skip and say why.
#pragma once

#include <string>

namespace tamsel::testing {

// Empty when the display runs; otherwise why it does not.
const std::string& DisplayMissing();

}  // namespace tamsel::testing

#define SKIP_WITHOUT_DISPLAY()                                                       \
  do {                                                                               \
    if (!::tamsel::testing::DisplayMissing().empty())                                \
      GTEST_SKIP() << "needs an X display: " << ::tamsel::testing::DisplayMissing(); \
  } while (0)
