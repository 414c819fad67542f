#include "platform/com/remote/brief_poll.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tamsel::remote {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLook = std::chrono::microseconds(30);
constexpr auto kLoadReadEvery = std::chrono::milliseconds(10);

// The processors the process may run on (read once).
int Processors() {
  static const int processors = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  }();
  return processors;
}

// The threads of the machine ready to run now (this one among them), from /proc/loadavg's fourth
// field; -1 when it cannot be read.
int ThreadsReadyToRun() {
  const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[128];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  double averages[3];
  int running = 0, total = 0;
  if (std::sscanf(text, "%lf %lf %lf %d/%d", &averages[0], &averages[1], &averages[2], &running,
                  &total) != 5)
    return -1;
  return running;
}

// Whether a processor was idle when the machine was looked at last.
bool IdleProcessorLikely() {
  static std::atomic<int64_t> nextRead{0};
  static std::atomic<bool> idle{false};
  const int64_t now = Clock::now().time_since_epoch().count();
  int64_t next = nextRead.load(std::memory_order_relaxed);
  if (now >= next &&
      nextRead.compare_exchange_strong(
          next, now + std::chrono::duration_cast<Clock::duration>(kLoadReadEvery).count(),
          std::memory_order_relaxed)) {
    const int ready = ThreadsReadyToRun();
    idle.store(ready >= 0 && ready < Processors(), std::memory_order_relaxed);
  }
  return idle.load(std::memory_order_relaxed);
}

}  // namespace

int PollBriefly(pollfd* fds, nfds_t count) {
  if (Processors() < 2 || !IdleProcessorLikely()) return 0;
  const auto end = Clock::now() + kLook;
  for (;;) {
    const int ready = poll(fds, count, 0);
    if (ready != 0 && !(ready < 0 && errno == EINTR)) return ready;
    if (Clock::now() >= end) return 0;
    for (int i = 0; i < 16; ++i) CpuRelax();
  }
}

}  // namespace tamsel::remote
