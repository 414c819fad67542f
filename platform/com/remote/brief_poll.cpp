#include "platform/com/remote/brief_poll.h"

#include <errno.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>

namespace tamsel::remote {

namespace {

constexpr auto kLook = std::chrono::microseconds(30);

// Whether the process may run on more than one processor (read once).
bool SeveralProcessors() {
  static const bool several = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
    return sysconf(_SC_NPROCESSORS_ONLN) > 1;
  }();
  return several;
}

}  // namespace

int PollBriefly(pollfd* fds, nfds_t count) {
  if (!SeveralProcessors()) return 0;
  const auto end = std::chrono::steady_clock::now() + kLook;
  for (;;) {
    const int ready = poll(fds, count, 0);
    if (ready != 0 && !(ready < 0 && errno == EINTR)) return ready;
    if (std::chrono::steady_clock::now() >= end) return 0;
    for (int i = 0; i < 16; ++i) CpuRelax();
  }
}

}  // namespace tamsel::remote
