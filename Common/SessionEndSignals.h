// SIGTERM and SIGHUP end a program (the server, the browser) the way the end of the user's login
// session does. The signal handler only writes one byte to a pipe; a watcher thread turns each
// byte into a posted WM_ENDSESSION (TRUE) for the target window, which the message loop handles.
#pragma once

#include <signal.h>

#include <thread>

#include "platform/com/messages.h"

class SessionEndSignals {
 public:
  // Holds SIGTERM and SIGHUP back until the handlers are in place (call first in main, before any
  // thread starts: every thread inherits the mask, so only the main thread takes them later).
  static void HoldBack();

  // Installs the handlers (one object per process) and lets the signals through to the calling
  // thread; one that arrived since HoldBack is handled now. target: a window of the message loop.
  explicit SessionEndSignals(HWND target);
  // Holds the signals back again (the process is ending anyway) and ends the watcher.
  ~SessionEndSignals();
  SessionEndSignals(const SessionEndSignals&) = delete;
  SessionEndSignals& operator=(const SessionEndSignals&) = delete;

 private:
  void Watch();

  HWND target_;
  int pipe_[2] = {-1, -1};
  struct sigaction previousTerm_ {};
  struct sigaction previousHup_ {};
  std::thread watcher_;
};
