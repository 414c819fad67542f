// Helpers for tests that start the real database server program: the component libraries
// registered through their own entry points and the server's two classes registered as local
// servers of the built program (through the setup program's library), the per-user database
// record and folder, and small helpers to start, talk to and wait for server and client processes.
//
// The test target defines CURATOR_PROGRAM_PATH (the built server program) and
// CURATOR_LIBRARY_DIR (the build tree's folder of component libraries).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "Common/PrimaryDB.h"
#include "Tools/setup/ComponentRegistration.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/files.h"
#include "platform/base/threads.h"
#include "platform/base/userdirs.h"
#include "platform/com/remote/socket.h"
#include "platform/registry/registry.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

extern char** environ;

namespace tamsel::testing {

inline std::string LibraryDir() {
#ifdef CURATOR_LIBRARY_DIR
  return CURATOR_LIBRARY_DIR;
#else
  return BuildDir() + "/lib";
#endif
}

inline std::string CuratorProgram() {
#ifdef CURATOR_PROGRAM_PATH
  return Canonical(CURATOR_PROGRAM_PATH);
#else
  return BuildDir() + "/bin/Curator";
#endif
}

// Registers every component library of the build tree (DllRegisterServer) and both server classes
// as local servers of the built program, as the setup program does. The first failure is
// described in *failure.
inline bool RegisterCuratorServer(std::string* failure) {
  setup::ComponentRegistration libraries = setup::RegisterComponentLibraries(LibraryDir());
  if (!libraries.failures.empty()) {
    *failure = libraries.failures.front();
    return false;
  }
  if (libraries.registered.empty()) {
    *failure = "no component library in " + LibraryDir();
    return false;
  }
  return setup::RegisterServerProgram(CuratorProgram(), failure);
}

// The per-user database record naming `folder`, which is made when makeFolder.
inline bool MakeDatabaseRecord(const std::string& folder, bool makeFolder = true) {
  if (makeFolder && !CreateDirectories(folder)) return false;
  try {
    WritePrimaryDBRecord(MakeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"),
                         "The category database of the current user.", folder);
    return true;
  } catch (const CException&) {
    return false;
  }
}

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

// The process id of the user's server that publishes the class now (from the peer credentials
// of a connection to its socket, made as the runtime makes it, so that a socket path too long
// for a socket address is reached too); 0 when none answers.
inline pid_t PublishedServerPid(REFCLSID clsid) {
  const int fd = remote::ConnectTo(remote::SocketPath("class-" + GuidToString(clsid)));
  if (fd < 0) return 0;
  pid_t pid = 0;
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) pid = peer.pid;
  close(fd);
  return pid;
}

// Waits until a server publishes the class (the program `starting` must still run when given).
inline bool WaitUntilPublished(REFCLSID clsid, ChildProcess* starting = nullptr,
                               int timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  while (PublishedServerPid(clsid) == 0) {
    if (starting && starting->Wait(0)) return false;
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

// Whether a process runs (a process that ended but was not reaped yet does not).
inline bool ProcessRuns(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// Waits until a process that is not this test's child has ended.
inline bool WaitUntilGone(pid_t pid, int timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  while (ProcessRuns(pid)) {
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

}  // namespace tamsel::testing
