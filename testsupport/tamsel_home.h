// Test isolation: every test gets a fresh, empty TAMSEL_HOME, so all per-user state (registry
// hives, databases, logs, sockets) lives in a folder of its own and nothing touches the user's.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tamsel::testing {

// Creates an empty folder (under the build tree's test-home when known, else the temporary
// folder) and points TAMSEL_HOME at it; restores the previous value and removes the folder at the
// end of its life.
class ScopedTamselHome {
 public:
  ScopedTamselHome();
  ~ScopedTamselHome();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Base fixture: a fresh TAMSEL_HOME for each test.
class TamselTest : public ::testing::Test {
 protected:
  const std::string& home() const { return home_.path(); }

 private:
  ScopedTamselHome home_;
};

// Removes a folder tree; used by the fixture and by tests that make folders of their own.
void RemoveTree(const std::string& path);

// The build tree (TAMSEL_BUILD_DIR), where programs are in bin/ and libraries in lib/.
std::string BuildDir();

}  // namespace tamsel::testing
