// The peer of the benchmarks that make many objects: `cp -r` of a tree of small files, timed in
// the same run. A tree of n files lies in folders of 100 ("d0/f0.dat" ...).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/base/files.h"

namespace bench {

// Writes the tree; false when a folder or file cannot be made.
inline bool MakeSmallFileTree(const std::string& tree, int files) {
  for (int i = 0; i < files; ++i) {
    const std::string folder = tree + "/d" + std::to_string(i / 100);
    if (i % 100 == 0 && !CreateDirectories(folder)) return false;
    if (!WriteFileAtomically(folder + "/f" + std::to_string(i) + ".dat",
                             "small file " + std::to_string(i) + "\n", 0644))
      return false;
  }
  return true;
}

// Runs the program (found on the search path) with the arguments and waits; whether it ended
// with status 0.
inline bool RunProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The median seconds of `rounds` runs of `cp -r tree copy`, the copy removed after each; a
// negative value when a run fails.
inline double CopySeconds(const std::string& tree, const std::string& copy, int rounds = 3) {
  std::vector<double> seconds;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunProgram({"cp", "-r", tree, copy})) return -1;
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    RunProgram({"rm", "-rf", copy});
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// The line of a goal beside its peer: "(goal ≤ 5x)" and whether it holds.
inline const char* GoalMark(bool holds) { return holds ? "holds" : "MISSED"; }

}  // namespace bench
