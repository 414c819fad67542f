// ChildProcess: a process that a test starts, with pipes to its standard input and from its
// standard output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/threads.h"

extern char** environ;

namespace tamsel::testing {

// A process this test started, with a pipe to its standard input and one from its standard
// output (which also carries its standard error when withErrors). Destruction kills a process that
// still runs and reaps it.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               bool withErrors = false) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~ChildProcess() {
    CloseInput();
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      int ignored;
      waitpid(pid_, &ignored, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }

  // Sends one line to the child's standard input.
  bool Send(const std::string& line) {
    std::string text = line + "\n";
    return toChild_ >= 0 &&
           write(toChild_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void CloseInput() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
  }
  // The next line the child writes (without its newline); nothing when none comes in time or the
  // child closes its output.
  std::optional<std::string> ReadLine(int timeoutMs = 30000) {
    const DWORD start = GetTickCount();
    for (;;) {
      size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const int left = timeoutMs - static_cast<int>(GetTickCount() - start);
      if (left <= 0 || fromChild_ < 0) return std::nullopt;
      pollfd p{fromChild_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char chunk[256];
      const ssize_t n = read(fromChild_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Whether the pipe from the child holds so much unread output that the child's next write of a
  // buffer (stdio writes at most a page at a time) waits until the test reads.
  bool OutputPipeFull() const {
    int unread = 0;
    const int capacity = fromChild_ >= 0 ? fcntl(fromChild_, F_GETPIPE_SZ) : -1;
    return capacity > 0 && ioctl(fromChild_, FIONREAD, &unread) == 0 &&
           unread > capacity - static_cast<int>(sysconf(_SC_PAGESIZE));
  }
  // The wait status once the child has ended; nothing when it still runs after timeoutMs.
  std::optional<int> Wait(int timeoutMs = 30000) {
    if (status_) return status_;
    const DWORD start = GetTickCount();
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return status_;
      }
      if (static_cast<int>(GetTickCount() - start) > timeoutMs) return std::nullopt;
      Sleep(20);
    }
  }
  // The exit code once the child has ended normally; -1 when it ended by a signal; nothing when
  // it still runs after timeoutMs.
  std::optional<int> WaitExitCode(int timeoutMs = 30000) {
    std::optional<int> status = Wait(timeoutMs);
    if (!status) return std::nullopt;
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
  std::optional<int> status_;
};

}  // namespace tamsel::testing
