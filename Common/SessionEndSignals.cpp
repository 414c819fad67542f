/*
 * Moves the reaction to an end signal out of the handler, where only async-signal-safe calls such
 * as write are allowed, into an ordinary thread that can post messages. The handler has no object
 * to work with, so it finds the pipe through a file-wide variable that the constructor sets and
 * the destructor clears. Blocking the signals brackets both steps.
 */
#include "Common/SessionEndSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The write end of the pipe, for the handler.
volatile sig_atomic_t signalPipe = -1;
// Signal numbers start at 1 (SIGHUP is 1, SIGTERM 15), so 0 cannot be mistaken for a signal's
// byte.
constexpr char kStopWatching = 0;

void OnEndSignal(int sig) {
  // write may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  const int fd = signalPipe;
  if (fd >= 0) {
    const char byte = static_cast<char>(sig);
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void SetEndSignalsBlocked(bool blocked) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void SessionEndSignals::HoldBack() { SetEndSignalsBlocked(true); }

SessionEndSignals::SessionEndSignals(HWND target) : target_(target) {
  if (pipe2(pipe_, O_CLOEXEC) != 0) {
    SetEndSignalsBlocked(false);  // the default action ends the process then
    return;
  }
  // A full pipe drops the byte rather than blocking the handler; one byte suffices.
  fcntl(pipe_[1], F_SETFL, fcntl(pipe_[1], F_GETFL) | O_NONBLOCK);
  // Started while the signals are still blocked, so the watcher inherits the mask and does not
  // take them itself.
  watcher_ = std::thread([this] { Watch(); });
  signalPipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = &OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &previousTerm_);
  sigaction(SIGHUP, &action, &previousHup_);
  // Must come last: a pending signal is delivered at once and needs the handler and signalPipe in
  // place.
  SetEndSignalsBlocked(false);
}

SessionEndSignals::~SessionEndSignals() {
  SetEndSignalsBlocked(true);
  if (pipe_[1] < 0) return;
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGHUP, &previousHup_, nullptr);
  signalPipe = -1;
  const char stop = kStopWatching;
  while (write(pipe_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  // The pipe is closed only after the join, because the watcher may still be reading from it.
  if (watcher_.joinable()) watcher_.join();
  close(pipe_[0]);
  close(pipe_[1]);
}

void SessionEndSignals::Watch() {
  for (;;) {
    char byte = 0;
    const ssize_t n = read(pipe_[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kStopWatching) return;
    PostMessage(target_, WM_ENDSESSION, TRUE, 0);
  }
}
