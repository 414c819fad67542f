// What the user-interface tests share: the QApplication (made before anything starts the
// runtime's loop), and waiting while the thread's loop runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "testsupport/tamsel_home.h"

namespace tamsel::testing {

class UiTest : public TamselTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Runs the thread's messages and Qt events until `done` answers true or timeoutMs passed; the
// answer of `done` at the end.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the thread's messages and Qt events that are ready now.
void RunPending();

}  // namespace tamsel::testing
