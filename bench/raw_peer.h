// The yardstick of the cross-process benchmarks: a forked process that answers every message of a
// fixed size with as many bytes over a Unix-domain socket pair, and one round trip to it. Like a
// server started by activation, the peer runs in a session of its own (which the scheduler may
// treat as a group of its own), so that the yardstick and the calls cross the same boundary. Both
// ends look for the answer a moment before they sleep as the runtime's waiting threads do
// (PollBriefly), so that the wake-up of an idle processor weighs on neither side alone.
#pragma once

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

#include "platform/com/remote/brief_poll.h"

namespace bench {

// Reads size bytes into buf, looking a moment before the first sleep; false at the end or an error.
inline bool ReadWhole(int fd, char* buf, size_t size) {
  pollfd ready{fd, POLLIN, 0};
  tamsel::remote::PollBriefly(&ready, 1);
  size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, buf + got, size - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The peer process, started by the constructor; the destructor closes the socket, which ends the
// peer, and reaps it. Programs started later do not inherit the socket.
struct RawPeer {
  int fd = -1;
  pid_t pid = -1;
  explicit RawPeer(size_t size) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    pid = fork();
    if (pid == 0) {
      setsid();
      close(pair[0]);
      std::vector<char> buf(size);
      for (;;) {
        if (!ReadWhole(pair[1], buf.data(), size)) _exit(0);
        if (write(pair[1], buf.data(), size) != static_cast<ssize_t>(size)) _exit(0);
      }
    }
    close(pair[1]);
    fd = pair[0];
  }
  ~RawPeer() {
    if (fd >= 0) close(fd);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  // Sends buf whole and reads as many bytes back into it; false when the peer is gone.
  bool RoundTrip(std::vector<char>& buf) {
    const size_t size = buf.size();
    if (write(fd, buf.data(), size) != static_cast<ssize_t>(size)) return false;
    return ReadWhole(fd, buf.data(), size);
  }
};

}  // namespace bench
