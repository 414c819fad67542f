/*
 * Disconnects peers that have sent nothing for too long, pinging them first to draw an answer.
 * WatchConnection adds a connection to a shared list and starts one detached thread on first use;
 * that thread periodically compares each connection's frame count with the last one seen. The list
 * holds weak references, so being watched keeps no connection alive.
 */
#include "platform/com/remote/keep_alive.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/com/remote/connection.h"

namespace tamsel::remote {

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

struct Watched {
  std::weak_ptr<Connection> connection;
  uint32_t framesSeen = 0;
  Clock::time_point quietSince;
};

struct Watch {
  std::mutex mutex;
  std::condition_variable added;
  std::vector<Watched> connections;
  bool running = false;
};
Watch& State() {
  static Watch* watch = new Watch;  // used by the timer thread until the process ends
  return *watch;
}

// False when the connection is to be forgotten.
bool Check(Watched& w, Connection& c, Clock::time_point now, Milliseconds silence) {
  if (c.Closed()) return false;
  const uint32_t frames = c.FramesReceived();
  if (frames != w.framesSeen) {
    w.framesSeen = frames;
    // The time of this check, not of the frame's arrival, so a peer may be dropped a little late
    // but not early.
    w.quietSince = now;
    return true;
  }
  const auto quiet = now - w.quietSince;
  if (quiet >= silence) {
    std::fprintf(stderr, "tamsel_com: process %lu sent nothing for %ld ms; disconnected\n",
                 static_cast<unsigned long>(c.PeerPid()),
                 static_cast<long>(std::chrono::duration_cast<Milliseconds>(quiet).count()));
    c.DropSilentPeer();
    return false;
  }
  // With a limit of 8000 ms and a tick of 1000, pings start at about 2000 ms of quiet and repeat
  // each tick until a frame arrives or the limit is reached.
  if (quiet >= silence / 4) c.TrySendSignal(FrameType::Ping);
  return true;
}

void Run() {
  const Milliseconds silence(PeerSilenceMs());
  // A limit below 8 ms would divide to 0 and make the loop spin.
  const Milliseconds tick = std::max(silence / 8, Milliseconds(1));
  Watch& s = State();
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    s.added.wait(lock, [&s] { return !s.connections.empty(); });
    // An early wake-up does no harm, because Check measures elapsed time and does not count ticks.
    s.added.wait_for(lock, tick);
    const Clock::time_point now = Clock::now();
    // The mutex is held throughout, so nothing Check calls may call WatchConnection on this
    // thread.
    std::erase_if(s.connections, [&](Watched& w) {
      std::shared_ptr<Connection> c = w.connection.lock();
      return !c || !Check(w, *c, now, silence);
    });
  }
}

}  // namespace

DWORD PeerSilenceMs() {
  static const DWORD silence = [] {
    const char* text = std::getenv("TAMSEL_PEER_SILENCE_MS");
    char* end = nullptr;
    const unsigned long ms = text ? std::strtoul(text, &end, 10) : 0;
    // The whole text must be a decimal number from 1 to 0xFFFFFFFF: "5000" is taken, while "5s"
    // and "0" give the default.
    return text && *text && !*end && ms > 0 && ms <= 0xFFFFFFFFul ? static_cast<DWORD>(ms)
                                                                  : kPeerSilenceMs;
  }();
  return silence;
}

void WatchConnection(const std::shared_ptr<Connection>& c) {
  Watch& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.connections.push_back({c, c->FramesReceived(), Clock::now()});
  if (!s.running) {
    s.running = true;
    std::thread(Run).detach();
  }
  // Only an empty list leaves the thread waiting without a timeout, so only the first connection
  // needs to wake it.
  if (s.connections.size() == 1) s.added.notify_one();
}

}  // namespace tamsel::remote
