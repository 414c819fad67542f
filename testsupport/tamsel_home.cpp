/*
 * Gives a test its own home through the process-wide environment, so homes that overlap must end
 * in reverse order of their making.
 */
#include "testsupport/tamsel_home.h"

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/base/files.h"

namespace tamsel::testing {

namespace {
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
}  // namespace

void RemoveTree(const std::string& path) {
  // FTW_DEPTH reaches a folder after its contents, since remove() needs it empty; FTW_PHYS keeps
  // links from being followed.
  if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string BuildDir() {
  const char* b = getenv("TAMSEL_BUILD_DIR");
  return b ? b : "";
}

ScopedTamselHome::ScopedTamselHome() {
  if (const char* old = getenv("TAMSEL_HOME")) previous_ = old, hadPrevious_ = true;
  std::string base = BuildDir().empty() ? std::string("/tmp") : BuildDir() + "/test-home";
  CreateDirectories(base);
  std::string pattern = base + "/home-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a test home under " << base;
    // path_ stays empty, so the destructor's RemoveTree does nothing.
    return;
  }
  path_ = pattern;
  setenv("TAMSEL_HOME", path_.c_str(), 1);
}

ScopedTamselHome::~ScopedTamselHome() {
  // A value that was set but empty comes back as empty, not unset.
  if (hadPrevious_)
    setenv("TAMSEL_HOME", previous_.c_str(), 1);
  else
    unsetenv("TAMSEL_HOME");
  RemoveTree(path_);
}

}  // namespace tamsel::testing
