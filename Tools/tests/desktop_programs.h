// Running the desktop's own programs from the tools' tests: with an environment of the test's own,
// in a folder, with a time limit, and whether a program is installed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/threads.h"

extern char** environ;

namespace toolstest {

// The program's exit status with the environment; -1 when it ran past the time limit. Its
// output goes to *output when given.
inline int RunProgram(const std::vector<std::string>& command, const std::vector<std::string>& env,
                      std::string* output = nullptr, const std::string& folder = "") {
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> settings = env;
  std::vector<char*> envp;
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);
  int out[2] = {-1, -1};
  if (output && pipe2(out, O_CLOEXEC) != 0) return -2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (output) close(out[1]);
  if (rc != 0) {
    if (output) close(out[0]);
    return -2;
  }
  // The output until the program ends (a program it started may keep the pipe open).
  int status = 0;
  bool ended = false;
  for (int waited = 0; waited < 1500 && !ended; ++waited) {
    if (output) {
      pollfd ready{out[0], POLLIN, 0};
      char chunk[512];
      while (poll(&ready, 1, 0) > 0) {
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        output->append(chunk, static_cast<size_t>(n));
      }
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) Sleep(10);
  }
  if (output) {
    pollfd ready{out[0], POLLIN, 0};
    char chunk[512];
    ssize_t n = 0;
    while (poll(&ready, 1, 0) > 0 && (n = read(out[0], chunk, sizeof chunk)) > 0)
      output->append(chunk, static_cast<size_t>(n));
    close(out[0]);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  for (size_t start = 0; start <= rest.size();) {
    const size_t colon = std::min(rest.find(':', start), rest.size());
    const std::string dir = rest.substr(start, colon - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

}  // namespace toolstest
