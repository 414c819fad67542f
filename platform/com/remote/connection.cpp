#include "platform/com/remote/connection.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>
#include <unordered_set>

#include "platform/com/remote/exports.h"
#include "platform/com/remote/keep_alive.h"
#include "platform/com/remote/socket.h"

namespace tamsel::remote {

namespace {

constexpr int kGreetingSeconds = 10;
// How long a caller reads its own socket before it leaves that to the reader thread.
constexpr int kCallerReadSpins = 4000;

struct ConnectionTable {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<Connection>> byPeer;  // the one used for calls
  std::unordered_map<std::string, int> live;                            // open ones per peer
  std::unordered_set<std::string> silenced;  // peers taken for dead: never connected to again
};
ConnectionTable& Table() {
  static ConnectionTable* table = new ConnectionTable;  // used by reader threads until exit
  return *table;
}

void SetReceiveTimeout(int fd, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// One whole frame, or false when the socket closed or the frame is malformed.
bool ReadFrame(int fd, std::vector<uint8_t>* frame) {
  uint32_t length = 0;
  if (!RecvAll(fd, &length, sizeof length)) return false;
  if (length < kFrameHeaderBytes - 4 || length > kMaxMessageBytes) return false;
  frame->resize(4 + length);
  std::memcpy(frame->data(), &length, 4);
  return RecvAll(fd, frame->data() + 4, length);
}

// One whole frame if one has begun to arrive; the length is read without waiting, so that no
// separate look at the socket is needed.
enum class Take { Frame, Absent, Failed };
Take TakeFrame(int fd, std::vector<uint8_t>* frame) {
  uint32_t length = 0;
  ssize_t n;
  while ((n = recv(fd, &length, sizeof length, MSG_DONTWAIT)) < 0 && errno == EINTR) {
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Take::Absent;
  if (n <= 0) return Take::Failed;
  if (static_cast<size_t>(n) < sizeof length &&
      !RecvAll(fd, reinterpret_cast<uint8_t*>(&length) + n, sizeof length - n))
    return Take::Failed;
  if (length < kFrameHeaderBytes - 4 || length > kMaxMessageBytes) return Take::Failed;
  frame->resize(4 + length);
  std::memcpy(frame->data(), &length, 4);
  return RecvAll(fd, frame->data() + 4, length) ? Take::Frame : Take::Failed;
}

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

}  // namespace

std::shared_ptr<Connection> Connection::Open(int fd) {
  std::shared_ptr<Connection> c(new Connection(fd));
  std::vector<uint8_t> hello = NewFrame();
  {
    WireWriter w;
    w.String(SelfEndpoint());
    w.Pod<uint32_t>(static_cast<uint32_t>(getpid()));
    w.Pod<uint32_t>(kProtocolVersion);
    hello.insert(hello.end(), w.buffer().begin(), w.buffer().end());
  }
  SealFrame(hello, FrameType::Hello, 0);
  SetReceiveTimeout(fd, kGreetingSeconds);
  std::vector<uint8_t> theirs;
  if (!SendAll(fd, hello.data(), hello.size()) || !ReadFrame(fd, &theirs) ||
      ReadFrameHeader(theirs).type != FrameType::Hello)
    return nullptr;  // the destructor closes fd
  SetReceiveTimeout(fd, 0);
  WireReader r(theirs.data() + kFrameHeaderBytes, theirs.size() - kFrameHeaderBytes);
  const char* name = r.String();
  uint32_t pid = 0, version = 0;
  r.Pod(pid);
  r.Pod(version);
  if (!r.ok() || !name || !IsValidEndpointName(name) || version != kProtocolVersion) {
    std::fprintf(stderr, "tamsel_com: a peer greeted with an unusable greeting; disconnected\n");
    return nullptr;
  }
  c->peer_ = name;
  c->peerPid_ = pid;
  auto requester = std::make_shared<Requester>();
  requester->endpoint = c->peer_;
  requester->pid = pid;
  std::weak_ptr<Connection> weak = c;
  requester->reply = [weak](std::vector<uint8_t>&& frame) {
    if (auto conn = weak.lock()) {
      const FrameHeader h = ReadFrameHeader(frame);
      conn->Send(frame, FrameType::Reply, h.callId);
    }
  };
  c->requester_ = requester;
  return c;
}

Connection::~Connection() { close(fd_); }

bool Connection::Send(std::vector<uint8_t>& frame, FrameType type, uint32_t callId) {
  SealFrame(frame, type, callId);
  std::lock_guard<std::mutex> lock(sendMutex_);
  if (closed_.load()) return false;
  return SendAll(fd_, frame.data(), frame.size());
}

HRESULT Connection::Request(FrameType type, std::vector<uint8_t>& frame,
                            std::vector<uint8_t>* reply) {
  auto call = std::make_shared<PendingCall>();
  call->calleeTask = peerPid_;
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
    pending_[id] = call;
  }
  if (!Send(frame, type, id)) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.erase(id);
    return RPC_E_DISCONNECTED;
  }
  ReadWhileWaiting(call);
  HRESULT status = WaitForCall(call.get(), [this, id] {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.erase(id);
  });
  if (status == S_OK) *reply = std::move(call->reply);
  return status;
}

void Connection::ReadWhileWaiting(const std::shared_ptr<PendingCall>& call) {
  std::unique_lock<std::mutex> reading(readMutex_, std::try_to_lock);
  if (!reading) return;
  for (int spin = 0; spin < kCallerReadSpins && !call->done.load(std::memory_order_acquire);
       ++spin) {
    switch (ReadOneIfReady()) {
      case Read::Nothing:
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        break;
      case Read::Reply:
        break;
      case Read::Request:
        return;  // perhaps for this thread's own apartment, which its wait serves
    }
  }
}

Connection::Read Connection::ReadOneIfReady() {
  std::vector<uint8_t> frame;
  switch (TakeFrame(fd_, &frame)) {
    case Take::Absent:
      return Read::Nothing;
    case Take::Failed:  // closed or malformed: the reader thread ends the connection
      shutdown(fd_, SHUT_RDWR);
      return Read::Nothing;
    case Take::Frame:
      break;
  }
  return Dispatch(std::move(frame));
}

Connection::Read Connection::Dispatch(std::vector<uint8_t>&& frame) {
  framesIn_.store(framesIn_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const FrameHeader h = ReadFrameHeader(frame);
  if (h.type == FrameType::Reply) {
    std::shared_ptr<PendingCall> call;
    {
      std::lock_guard<std::mutex> lock(pendingMutex_);
      auto it = pending_.find(h.callId);
      if (it == pending_.end()) return Read::Reply;  // given up by its caller
      call = std::move(it->second);
      pending_.erase(it);
    }
    CompleteCall(call.get(), S_OK, std::move(frame));
    return Read::Reply;
  }
  if (h.type == FrameType::Hello) {  // only once, at the start
    shutdown(fd_, SHUT_RDWR);
    return Read::Nothing;
  }
  // Answered here, whatever the apartments are doing; a Pong that cannot go at once is left out
  // (the peer asks again).
  if (h.type == FrameType::Ping) TrySendSignal(FrameType::Pong);
  if (h.type == FrameType::Ping || h.type == FrameType::Pong) return Read::Nothing;
  // Requests are queued for their apartments, never run here.
  ServeRequest(std::move(frame), requester_);
  return Read::Request;
}

void Connection::Shutdown() { shutdown(fd_, SHUT_RDWR); }

void Connection::DropSilentPeer() {
  {
    ConnectionTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.silenced.insert(peer_);
  }
  Shutdown();
}

bool Connection::TrySendSignal(FrameType type) {
  std::vector<uint8_t> frame = NewFrame();
  SealFrame(frame, type, 0);
  std::unique_lock<std::mutex> lock(sendMutex_, std::try_to_lock);
  if (!lock || closed_.load()) return false;
  ssize_t n;
  while ((n = send(fd_, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL)) < 0 &&
         errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(frame.size())) return true;
  // A Unix socket takes a frame this small whole or not at all; part of one would garble the
  // stream.
  if (n > 0) shutdown(fd_, SHUT_RDWR);
  return false;
}

void Connection::Serve() {
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, -1) < 0 && errno != EINTR) break;
    std::lock_guard<std::mutex> reading(readMutex_);
    std::vector<uint8_t> frame;
    const Take take = TakeFrame(fd_, &frame);
    if (take == Take::Absent) continue;  // a waiting caller took it
    if (take == Take::Failed) break;
    Dispatch(std::move(frame));
  }
  Close();
}

void Connection::Close() {
  {
    std::lock_guard<std::mutex> lock(sendMutex_);
    closed_.store(true);
  }
  shutdown(fd_, SHUT_RDWR);
  std::unordered_map<uint32_t, std::shared_ptr<PendingCall>> waiting;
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
}

namespace {

void RunReader(std::shared_ptr<Connection> c) {
  std::thread([c] { c->Serve(); }).detach();
}
}  // namespace

std::shared_ptr<Connection> ConnectVia(const std::string& socketPath) {
  int fd = ConnectTo(socketPath);
  if (fd < 0) return nullptr;
  if (!PeerIsSameUser(fd, socketPath.c_str())) {
    close(fd);
    return nullptr;
  }
  std::shared_ptr<Connection> c = Connection::Open(fd);
  if (!c) return nullptr;
  std::shared_ptr<Connection> use = Enter(c);
  RunReader(c);
  return use;
}

std::shared_ptr<Connection> OpenConnectionTo(const std::string& endpoint) {
  ConnectionTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.byPeer.find(endpoint);
  if (it != t.byPeer.end() && !it->second->Closed()) return it->second;
  return nullptr;
}

std::shared_ptr<Connection> ConnectionTo(const std::string& endpoint) {
  if (auto open = OpenConnectionTo(endpoint)) return open;
  if (!IsValidEndpointName(endpoint)) return nullptr;
  {
    ConnectionTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.silenced.count(endpoint)) return nullptr;
  }
  std::shared_ptr<Connection> c = ConnectVia(SocketPath(endpoint));
  if (c && c->Peer() != endpoint) return nullptr;  // someone else answers at that name
  return c;
}

void AcceptOn(int listenFd, const std::string& what) {
  std::thread([listenFd, what] {
    for (;;) {
      int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        break;  // shut down
      }
      if (!PeerIsSameUser(fd, what.c_str())) {
        close(fd);
        continue;
      }
      std::thread([fd] {
        std::shared_ptr<Connection> c = Connection::Open(fd);
        if (!c) return;
        Enter(c);
        c->Serve();
      }).detach();
    }
    close(listenFd);
  }).detach();
}

}  // namespace tamsel::remote
