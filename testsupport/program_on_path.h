// Finding a program the way a shell does, for tests that start outside programs.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tamsel::testing {

// The full path of the executable `name` in a folder of PATH (/usr/bin:/bin without one); empty
// when there is none.
inline std::string ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= folders.size()) {
    size_t end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(at, end - at) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

}  // namespace tamsel::testing
