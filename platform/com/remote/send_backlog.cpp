#include "platform/com/remote/send_backlog.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/com/remote/connection.h"

namespace tamsel::remote {

namespace {

struct Backlogs {
  std::mutex mutex;
  std::vector<std::shared_ptr<Connection>> waiting;  // connections with bytes left to send
  int wake = -1;  // an eventfd: `waiting` grew (without one, the thread looks every 10 ms)
  bool running = false;
};
Backlogs& State() {
  static Backlogs* state = new Backlogs;  // used by the thread until the process ends
  return *state;
}

void Run() {
  Backlogs& s = State();
  std::vector<std::shared_ptr<Connection>> watched;
  std::vector<pollfd> fds;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      watched = s.waiting;
    }
    fds.assign(1, pollfd{s.wake, POLLIN, 0});
    for (const auto& c : watched) fds.push_back(pollfd{c->Socket(), POLLOUT, 0});
    if (poll(fds.data(), fds.size(), s.wake < 0 ? 10 : -1) < 0 && errno != EINTR) continue;
    if (fds[0].revents) {
      uint64_t ignored;
      while (read(s.wake, &ignored, sizeof ignored) < 0 && errno == EINTR) {
      }
    }
    std::vector<Connection*> done;
    for (size_t i = 0; i < watched.size(); ++i)
      if (fds[i + 1].revents && !watched[i]->SendBacklog()) done.push_back(watched[i].get());
    if (done.empty()) continue;
    // One entry each: a connection given back again meanwhile stands later in the list.
    std::lock_guard<std::mutex> lock(s.mutex);
    for (Connection* c : done)
      s.waiting.erase(std::find_if(s.waiting.begin(), s.waiting.end(),
                                   [c](const std::shared_ptr<Connection>& w) { return w.get() == c; }));
  }
}

}  // namespace

bool SendBacklogWhenWritable(const std::shared_ptr<Connection>& c) {
  Backlogs& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.running) {
    s.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    try {
      std::thread(Run).detach();
    } catch (const std::system_error&) {
      return false;
    }
    s.running = true;
  }
  s.waiting.push_back(c);
  const uint64_t one = 1;
  while (write(s.wake, &one, sizeof one) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace tamsel::remote
