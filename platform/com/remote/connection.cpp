#include "platform/com/remote/connection.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <cstdio>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "platform/base/threads.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/frame_buffers.h"
#include "platform/com/remote/keep_alive.h"
#include "platform/com/remote/send_backlog.h"
#include "platform/com/remote/socket.h"

namespace tamsel::remote {

namespace {

using Clock = std::chrono::steady_clock;

// What a frame waiting in a backlog costs besides its bytes (its buffer and its place).
constexpr size_t kBacklogEntryBytes = 256;
// While other threads watch the socket, the reader thread looks this often whether they still
// do: a watcher that stops is usually back at once (it only ran the call it read, or went on to
// its next call), and in the rare case that it is not, a frame waits about this long for the
// reader thread.
constexpr auto kWatchLease = std::chrono::milliseconds(1);
// Waits after a failed accept (no descriptor or memory left), doubling up to the longest.
constexpr DWORD kFirstAcceptBackoffMs = 5;
constexpr DWORD kLongestAcceptBackoffMs = 200;

struct PeerCount {
  int connections = 0;
  bool refusalReported = false;
  std::shared_ptr<MemoryBudget> frames;
};

}  // namespace

struct ConnectionTable {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<Connection>> byPeer;  // the one used for calls
  std::unordered_map<std::string, int> live;                            // open ones per peer
  std::unordered_set<std::string> silenced;       // peers taken for dead: never connected to again
  std::unordered_map<pid_t, PeerCount> admitted;  // connections per peer process
  std::list<Admission*> greeting;                 // places of connections still greeting, oldest first
  int admittedTotal = 0;
  bool totalRefusalReported = false;

  // Under mutex: a place is given back.
  void CountOut(Admission& a) {
    if (!std::exchange(a.counted_, false)) return;
    greeting.remove(&a);
    auto it = admitted.find(a.peer_);
    if (it != admitted.end() && --it->second.connections <= 0) admitted.erase(it);
    if (--admittedTotal < kMaxConnections) totalRefusalReported = false;
  }
  // Under mutex: the oldest connection still greeting is cut off, its place given back; false
  // when there is none.
  bool CutOffOldestGreeting() {
    if (greeting.empty()) return false;
    Admission* oldest = greeting.front();
    shutdown(oldest->fd_, SHUT_RDWR);
    std::fprintf(stderr,
                 "tamsel_com: cut off a connection of process %ld that had not finished its "
                 "greeting, to make room for a new one\n",
                 static_cast<long>(oldest->peer_));
    CountOut(*oldest);
    return true;
  }
};

namespace {

ConnectionTable& Table() {
  static ConnectionTable* table = new ConnectionTable;  // used by reader threads until exit
  return *table;
}

DWORD GreetingLimitMs() { return std::min(kGreetingLimitMs, PeerSilenceMs()); }

// Enters a connection that finished its greeting; answers the one to use for its peer.
std::shared_ptr<Connection> Enter(const std::shared_ptr<Connection>& c) {
  WatchConnection(c);
  ConnectionTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  ++t.live[c->Peer()];
  auto& slot = t.byPeer[c->Peer()];
  if (!slot || slot->Closed()) slot = c;
  return slot;
}

// Runs the connection's reader loop on a thread of its own; when no thread can be made, the
// connection ends at once.
void ServeOnNewThread(const std::shared_ptr<Connection>& c) {
  try {
    std::thread([c] { c->Serve(); }).detach();
  } catch (const std::system_error&) {
    c->Shutdown();
    c->Serve();
  }
}

}  // namespace

std::unique_ptr<Admission> Admission::Take(pid_t peer, int fd, const char* what) {
  ConnectionTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  PeerCount& count = t.admitted[peer];
  if (count.connections >= kMaxConnectionsPerPeer) {
    if (!std::exchange(count.refusalReported, true))
      std::fprintf(stderr,
                   "tamsel_com: %s: refused a connection from process %ld, which has %d open "
                   "already\n",
                   what, static_cast<long>(peer), count.connections);
    return nullptr;
  }
  // The reserve is for new clients, which may also take the place of the oldest connection still
  // greeting.
  const bool newcomer = count.connections < kReserveShare;
  const int places = newcomer ? kMaxConnections : kMaxConnections - kReservedConnections;
  if (t.admittedTotal >= places && !(newcomer && t.CutOffOldestGreeting())) {
    if (count.connections == 0) t.admitted.erase(peer);
    if (!std::exchange(t.totalRefusalReported, true))
      std::fprintf(stderr,
                   "tamsel_com: %s: refused a connection from process %ld: %d connections are "
                   "open already\n",
                   what, static_cast<long>(peer), t.admittedTotal);
    return nullptr;
  }
  PeerCount& placed = t.admitted[peer];  // the cut-off may have changed the table
  if (!placed.frames) placed.frames = std::make_shared<MemoryBudget>(kFrameBytesPerPeer);
  ++placed.connections;
  ++t.admittedTotal;
  std::unique_ptr<Admission> admission(new Admission(peer, fd, placed.frames));
  t.greeting.push_back(admission.get());
  return admission;
}

Admission::~Admission() {
  ConnectionTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.CountOut(*this);
}

void Admission::Greeted() {
  ConnectionTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.greeting.remove(this);
}

std::shared_ptr<Connection> Connection::Open(int fd, pid_t peerPid,
                                             std::unique_ptr<Admission> admission,
                                             const std::string* expected) {
  std::shared_ptr<Connection> c(new Connection(fd, std::move(admission)));
  FrameBuffer hello = NewFrame();
  {
    WireWriter w;
    w.String(SelfEndpoint());
    w.Pod<uint32_t>(static_cast<uint32_t>(getpid()));
    w.Pod<uint32_t>(kProtocolVersion);
    hello.insert(hello.end(), w.buffer().begin(), w.buffer().end());
  }
  SealFrame(hello, FrameType::Hello, 0);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(GreetingLimitMs());
  FrameBuffer theirs;
  if (!SendAll(fd, hello.data(), hello.size()) || !ReadHello(fd, &theirs, deadline))
    return nullptr;  // the destructor closes fd
  WireReader r(theirs.data() + kFrameHeaderBytes, theirs.size() - kFrameHeaderBytes);
  const char* name = r.String();
  uint32_t pid = 0, version = 0;
  r.Pod(pid);
  r.Pod(version);
  pid_t named = 0;
  // The name is the peer's own: it carries the process id the socket's credentials give.
  if (!r.ok() || !name || !IsProcessEndpointName(name, &named) || named != peerPid ||
      pid != static_cast<uint32_t>(peerPid) || version != kProtocolVersion ||
      (expected && *expected != name)) {
    std::fprintf(stderr,
                 "tamsel_com: process %ld greeted with an unusable greeting; disconnected\n",
                 static_cast<long>(peerPid));
    return nullptr;
  }
  c->peer_ = name;
  c->peerPid_ = pid;
  if (c->admission_) c->admission_->Greeted();
  auto requester = std::make_shared<Requester>();
  requester->endpoint = c->peer_;
  requester->pid = pid;
  std::weak_ptr<Connection> weak = c;
  requester->reply = [weak](FrameBuffer&& frame) {
    auto conn = weak.lock();
    return conn && conn->Send(frame, FrameType::Reply, ReadFrameHeader(frame).callId);
  };
  requester->outArrays = std::make_shared<MemoryBudget>(kOutArrayBytesPerConnection);
  requester->source = std::weak_ptr<Connection>(c);
  c->requester_ = requester;
  return c;
}

Connection::~Connection() {
  admission_.reset();  // before the descriptor goes: a cut-off shuts down the descriptor it names
  close(fd_);
}

bool Connection::SendRequest(PendingCall& call) {
  return SendSealed(*std::exchange(call.request, nullptr));
}

bool Connection::Send(FrameBuffer& frame, FrameType type, uint32_t callId) {
  SealFrame(frame, type, callId);
  return SendSealed(frame);
}

bool Connection::SendSealed(FrameBuffer& frame) {
  std::lock_guard<std::mutex> lock(sendMutex_);
  if (closed_.load()) return false;
  size_t sent = 0;
  if (backlog_.empty()) {
    const ssize_t n = SendNow(fd_, frame.data(), frame.size());
    if (n < 0) {
      Hangup();
      return false;
    }
    sent = static_cast<size_t>(n);
    if (sent == frame.size()) return true;
  } else if (backlogBytes_ >= kMaxSendBacklogBytes) {
    std::fprintf(stderr,
                 "tamsel_com: process %lu does not read what it is sent (%zu bytes wait); "
                 "disconnected\n",
                 static_cast<unsigned long>(peerPid_), backlogBytes_);
    Hangup();
    return false;
  }
  FrameBuffer& rest = backlog_.emplace_back();
  rest.resize(frame.size() - sent);
  std::memcpy(rest.data(), frame.data() + sent, rest.size());
  backlogBytes_ += frame.size() - sent + kBacklogEntryBytes;
  if (!backlogWatched_) {
    backlogWatched_ = SendBacklogWhenWritable(shared_from_this());
    if (!backlogWatched_) Hangup();
  }
  return backlogWatched_;
}

bool Connection::SendBacklog() {
  std::lock_guard<std::mutex> lock(sendMutex_);
  while (!closed_.load() && !backlog_.empty()) {
    FrameBuffer& front = backlog_.front();
    const ssize_t n = SendNow(fd_, front.data() + frontSent_, front.size() - frontSent_);
    if (n < 0) {
      Hangup();
      break;
    }
    backlogBytes_ -= static_cast<size_t>(n);
    frontSent_ += static_cast<size_t>(n);
    if (frontSent_ < front.size()) return true;
    backlogBytes_ -= kBacklogEntryBytes;
    backlog_.pop_front();
    frontSent_ = 0;
  }
  backlog_.clear();
  frontSent_ = 0;
  backlogBytes_ = 0;
  backlogWatched_ = false;
  return false;
}

HRESULT Connection::Request(FrameType type, FrameBuffer& frame, FrameBuffer* reply,
                            DWORD timeoutMs) {
  auto call = std::make_shared<PendingCall>();
  call->calleeTask = peerPid_;
  call->timeoutMs = timeoutMs ? timeoutMs : OutgoingCallBoundMs();
  if (type == FrameType::Call && frame.size() >= kCallHeaderBytes) {
    CallHeader h;
    std::memcpy(&h, frame.data() + kFrameHeaderBytes, sizeof h);
    call->causality = h.causality;
  }
  uint32_t id;
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    if (closed_.load()) return RPC_E_DISCONNECTED;
    id = nextCallId_++;
    if (id == 0) id = nextCallId_++;
    pending_.emplace_back(id, call);
  }
  call->request = &frame;
  SealFrame(frame, type, id);
  WatchFromThisApartment(*this);
  // WaitForCall sends the frame when it is about to sleep: a thread that goes on working after
  // it sent keeps the peer, woken on its CPU, waiting.
  HRESULT status = WaitForCall(
      call.get(), [this, id] { TakePending(id); }, this);
  if (status == S_OK) *reply = std::move(call->reply);
  return status;
}

void Connection::ReportOverBudget() {
  if (!overBudgetReported_.exchange(true))
    std::fprintf(stderr,
                 "tamsel_com: process %lu sent more than its frames may hold in memory; "
                 "disconnected\n",
                 static_cast<unsigned long>(peerPid_));
}

std::shared_ptr<PendingCall> Connection::TakePending(uint32_t id) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->first != id) continue;
    std::shared_ptr<PendingCall> call = std::move(it->second);
    *it = std::move(pending_.back());
    pending_.pop_back();
    return call;
  }
  return nullptr;
}

Take Connection::ReadOne(bool wait) {
  ChargedFrame frame(peerFrames_);
  frame.bytes = TakeFrameBuffer();
  const Take take = input_.Next(fd_, frame, wait);
  if (take == Take::Frame) {
    Dispatch(std::move(frame));
  } else if (take == Take::Failed && frame.overBudget) {
    ReportOverBudget();
  }
  return take;
}

bool Connection::BeginWatch() {
  if (closed_.load()) return false;
  watchers_.fetch_add(1);
  watches_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void Connection::EndWatch(bool idle) {
  if (watchers_.fetch_sub(1) != 1) return;
  // The last watcher: the reader thread hears of it when it rests until then, or when it is to
  // take over at once.
  if (!idle && !readerResting_.load()) return;
  std::lock_guard<std::mutex> lock(watchMutex_);
  if (idle) readerTakesOver_ = true;
  readerWake_.notify_one();
}

void Connection::CallReader() {
  std::lock_guard<std::mutex> lock(watchMutex_);
  readerCalled_ = true;
  readerWake_.notify_one();
}

bool Connection::ReadArrived() {
  std::unique_lock<std::mutex> reading(readMutex_, std::try_to_lock);
  if (!reading) return false;
  for (;;) {
    switch (ReadOne(false)) {
      case Take::Frame:
        if (input_.Empty()) return true;  // what comes next makes the socket readable
        continue;
      case Take::Absent:
        if (!input_.AwaitsLargeFrame()) return true;
        CallReader();  // it waits for the rest of the frame
        return false;
      case Take::Failed:  // closed or malformed: the reader thread ends the connection
        Hangup();
        return false;
    }
  }
}

bool Connection::RestWhileWatched() {
  std::unique_lock<std::mutex> lock(watchMutex_);
  bool woken = false;  // from a rest that only the end of a watch ends
  for (;;) {
    if (std::exchange(readerCalled_, false)) return true;
    const bool takeOver = std::exchange(readerTakesOver_, false);
    const uint64_t begun = watches_.load(std::memory_order_relaxed);
    if (watchers_.load() == 0) {
      // Nobody watches, and nobody began to since the reader last looked (or the last watcher
      // handed the socket back).
      if (takeOver || begun == readerSeen_) {
        readerSeen_ = begun;
        return false;
      }
      if (std::exchange(woken, false)) {
        // The watcher that just stopped may have left a frame on the socket that it did not read.
        lock.unlock();
        pollfd p{fd_, POLLIN, 0};
        const bool waiting = poll(&p, 1, 0) > 0;
        lock.lock();
        if (waiting && watchers_.load() == 0) {
          readerSeen_ = watches_.load(std::memory_order_relaxed);
          return false;
        }
        continue;
      }
    } else if (begun == readerSeen_) {
      // One watch has gone on for a whole lease (a caller waiting long for its reply): the reader
      // rests until it ends. Told before the count is looked at again, so that an end in between
      // sees it (EndWatch).
      readerResting_.store(true);
      if (watchers_.load() > 0) readerWake_.wait(lock);
      readerResting_.store(false);
      woken = true;
      continue;
    }
    // Watches come and go: the reader looks again a lease later.
    readerSeen_ = begun;
    readerWake_.wait_for(lock, kWatchLease);
  }
}

void Connection::Dispatch(ChargedFrame&& frame) {
  framesIn_.store(framesIn_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const FrameHeader h = ReadFrameHeader(frame.bytes);
  if (h.type == FrameType::Reply) {
    std::shared_ptr<PendingCall> call = TakePending(h.callId);
    if (!call) return;  // given up by its caller
    CompleteCall(call.get(), S_OK, std::move(frame.bytes));
    frame.charge.Clear();  // the caller holds the reply now
    return;
  }
  if (h.type == FrameType::Hello) {  // only once, at the start
    Hangup();
    return;
  }
  // Answered here, whatever the apartments are doing; a Pong that cannot go at once is left out
  // (the peer asks again).
  if (h.type == FrameType::Ping) TrySendSignal(FrameType::Pong);
  if (h.type == FrameType::Ping || h.type == FrameType::Pong) return;
  // Requests are queued for their apartments, never run here; the frame's memory stays charged
  // until the request is done.
  ServeRequest(std::move(frame), requester_);
}

void Connection::Shutdown() { Hangup(); }

void Connection::Hangup() {
  shutdown(fd_, SHUT_RDWR);
  CallReader();
}

void Connection::DropSilentPeer() {
  {
    ConnectionTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.silenced.insert(peer_);
  }
  Shutdown();
}

bool Connection::TrySendSignal(FrameType type) {
  FrameBuffer frame = NewFrame();
  SealFrame(frame, type, 0);
  std::unique_lock<std::mutex> lock(sendMutex_, std::try_to_lock);
  if (!lock || closed_.load() || !backlog_.empty()) return false;
  ssize_t n;
  while ((n = send(fd_, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL)) < 0 &&
         errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(frame.size())) return true;
  // A Unix socket takes a frame this small whole or not at all; part of one would garble the
  // stream.
  if (n > 0) Hangup();
  return false;
}

void Connection::Serve() {
  for (;;) {
    const bool called = RestWhileWatched();
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, -1) < 0 && errno != EINTR) break;
    if (!called && watchers_.load() > 0) continue;  // the watcher reads it
    std::lock_guard<std::mutex> reading(readMutex_);
    Take take;
    while ((take = ReadOne(true)) == Take::Frame && !input_.Empty()) {
    }
    if (take == Take::Failed) break;
  }
  Close();
}

void Connection::Close() {
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    closed_.store(true);
    backlog_.clear();
    frontSent_ = 0;
    backlogBytes_ = 0;
  }
  shutdown(fd_, SHUT_RDWR);
  std::vector<std::pair<uint32_t, std::shared_ptr<PendingCall>>> waiting;
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    waiting.swap(pending_);
  }
  for (auto& [id, call] : waiting) CompleteCall(call.get(), RPC_E_DISCONNECTED, {});
  bool lastToPeer = false;
  {
    ConnectionTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto slot = t.byPeer.find(peer_);
    if (slot != t.byPeer.end() && slot->second.get() == this) t.byPeer.erase(slot);
    lastToPeer = --t.live[peer_] == 0;
    if (lastToPeer) t.live.erase(peer_);
  }
  if (lastToPeer) Exports().DropHolder(peer_);
  admission_.reset();
}

namespace {

// A connection to the process listening at socketPath, which must be the process named *expected
// when given (checked by the socket's credentials before greeting, and by the greeting).
std::shared_ptr<Connection> ConnectVia(const std::string& socketPath, const std::string* expected) {
  int fd = ConnectTo(socketPath);
  if (fd < 0) return nullptr;
  pid_t pid = 0;
  pid_t named = 0;
  if (!PeerIsSameUser(fd, socketPath.c_str(), &pid) ||
      (expected && (!IsProcessEndpointName(*expected, &named) || named != pid))) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<Admission> admission = Admission::Take(pid, fd, socketPath.c_str());
  if (!admission) {
    close(fd);
    return nullptr;
  }
  std::shared_ptr<Connection> c = Connection::Open(fd, pid, std::move(admission), expected);
  if (!c) return nullptr;
  // One connection to a process is enough: a second one made to reach its class ends here.
  if (std::shared_ptr<Connection> open = OpenConnectionTo(c->Peer())) return open;
  std::shared_ptr<Connection> use = Enter(c);
  ServeOnNewThread(c);
  return use;
}

}  // namespace

std::shared_ptr<Connection> ConnectVia(const std::string& socketPath) {
  return ConnectVia(socketPath, nullptr);
}

std::shared_ptr<Connection> OpenConnectionTo(const std::string& endpoint) {
  ConnectionTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byPeer.find(endpoint);
  if (it != t.byPeer.end() && !it->second->Closed()) return it->second;
  return nullptr;
}

std::shared_ptr<Connection> ConnectionTo(const std::string& endpoint) {
  // A thread mostly calls one process after another: the connection it used last is looked at
  // first.
  thread_local std::string lastEndpoint;
  thread_local std::weak_ptr<Connection> last;
  if (endpoint == lastEndpoint) {
    std::shared_ptr<Connection> c = last.lock();
    if (c && !c->Closed()) return c;
  }
  if (auto open = OpenConnectionTo(endpoint)) {
    lastEndpoint = endpoint;
    last = open;
    return open;
  }
  // Only another process's own endpoint is connected to: never a class socket, never this
  // process's own.
  if (endpoint == SelfEndpoint() || !IsProcessEndpointName(endpoint)) return nullptr;
  {
    ConnectionTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.silenced.count(endpoint)) return nullptr;
  }
  return ConnectVia(SocketPath(endpoint), &endpoint);
}

namespace {

// Greets and serves one accepted connection on its own thread.
void ServeAccepted(int fd, pid_t pid, std::unique_ptr<Admission> admission) {
  std::shared_ptr<Connection> c = Connection::Open(fd, pid, std::move(admission), nullptr);
  if (!c) return;
  Enter(c);
  c->Serve();
}

void AcceptLoop(int listenFd, const std::string& what) {
  DWORD backoffMs = 0;
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      const int e = errno;
      if (e == EINTR || e == ECONNABORTED) continue;
      if (e == EINVAL || e == EBADF || e == ENOTSOCK) break;  // shut down: no longer published
      // No descriptor or memory left for now: the socket keeps listening.
      if (backoffMs == 0)
        std::fprintf(stderr, "tamsel_com: %s: cannot accept a connection (%s); retrying\n",
                     what.c_str(), std::strerror(e));
      backoffMs =
          std::min(backoffMs ? backoffMs * 2 : kFirstAcceptBackoffMs, kLongestAcceptBackoffMs);
      Sleep(backoffMs);
      continue;
    }
    backoffMs = 0;
    pid_t pid = 0;
    if (!PeerIsSameUser(fd, what.c_str(), &pid)) {
      close(fd);
      continue;
    }
    std::unique_ptr<Admission> admission = Admission::Take(pid, fd, what.c_str());
    if (!admission) {
      close(fd);
      continue;
    }
    try {
      std::thread(ServeAccepted, fd, pid, std::move(admission)).detach();
    } catch (const std::system_error&) {
      close(fd);
    }
  }
  close(listenFd);
}

}  // namespace

void AcceptOn(int listenFd, const std::string& what) {
  std::thread(AcceptLoop, listenFd, what).detach();
}

}  // namespace tamsel::remote
