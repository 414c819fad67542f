/*
 * Starts a virtual X server as a child process and points the environment at it. Start forks,
 * learns the display number through a pipe and sets DISPLAY, so it must run before the code that
 * is to use this display connects; the destructor ends the server.
 */
#include "testsupport/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "testsupport/program_on_path.h"

namespace tamsel::testing {

XvfbDisplay::~XvfbDisplay() {
  // Covers a failed fork as well: kill with -1 would signal every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool XvfbDisplay::Start(int width, int height, std::string* why) {
  const std::string xvfb = ProgramOnPath("Xvfb");
  if (xvfb.empty()) {
    if (why) *why = "Xvfb is not installed (package xvfb)";
    return false;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    if (why) *why = "no pipe";
    return false;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(ready[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
          "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's copy closed, read reports the end if Xvfb dies, instead of leaving poll to
  // its 10 s limit.
  close(ready[1]);
  if (pid_ < 0) {
    close(ready[0]);
    if (why) *why = "cannot start Xvfb";
    return false;
  }
  // Xvfb writes its display number when it takes clients.
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
    char buffer[16];
    const ssize_t got = read(ready[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
  }
  close(ready[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    if (why) *why = "Xvfb did not start";
    // The child, if still alive, is left to the destructor.
    return false;
  }
  // A line "99" read from the pipe becomes ":99".
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  return true;
}

}  // namespace tamsel::testing
