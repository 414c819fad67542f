// One connection between this process and another: a Unix socket over which either side sends
// requests and one-way frames and answers the other's requests. A reader thread takes the frames
// in: replies go to the waiting caller, requests are served in their object's apartment. When the
// socket closes (the peer exited, died or hung up) every waiting call answers RPC_E_DISCONNECTED
// and every reference the peer held on this process's objects is released. A peer that sends
// nothing for too long is treated the same way (keep_alive.h).
//
// A peer is held to its word: its greeting must come whole within the greeting bound and name the
// process the socket's credentials name; a frame shorter than its type needs ends the connection;
// a frame's buffer grows only as its bytes arrive; and the connections of one peer process, and
// of all peers together, are capped (connections beyond are refused and reported).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com/remote/apartment_calls.h"
#include "platform/com/remote/router.h"

namespace tamsel::remote {

// How many connections may be open at once: to one peer process, and to all together (greetings
// under way included).
constexpr int kMaxConnectionsPerPeer = 16;
constexpr int kMaxConnections = 256;
// The longest a greeting may take as a whole (shorter when the silence bound is shorter).
constexpr DWORD kGreetingLimitMs = 10000;

// A place among the process's connections to a peer process, held while the connection lives.
class Admission {
 public:
  // A place for another connection of process `peer`; NULL (reported on stderr, naming `what`)
  // when the peer or the process has as many as it may.
  static std::unique_ptr<Admission> Take(pid_t peer, const char* what);
  ~Admission();
  Admission(const Admission&) = delete;
  Admission& operator=(const Admission&) = delete;

 private:
  explicit Admission(pid_t peer) : peer_(peer) {}
  pid_t peer_;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Exchanges greetings over fd (connected; the peer is process `peerPid` of this user) within
  // the greeting bound. The peer must greet with an endpoint name of its own process, and with
  // *expected when given. NULL (fd closed) when it does not.
  static std::shared_ptr<Connection> Open(int fd, pid_t peerPid,
                                          std::unique_ptr<Admission> admission,
                                          const std::string* expected);
  ~Connection();

  const std::string& Peer() const { return peer_; }
  DWORD PeerPid() const { return peerPid_; }
  bool Closed() const { return closed_.load(); }

  // Sends a request and waits for its reply (see Transact), at most timeoutMs when given, else as
  // long as OutgoingCallBoundMs says.
  HRESULT Request(FrameType type, std::vector<uint8_t>& frame, std::vector<uint8_t>* reply,
                  DWORD timeoutMs = 0);
  // Sends a sealed frame; false when the connection is closed.
  bool Send(std::vector<uint8_t>& frame, FrameType type, uint32_t callId);
  // Ends the connection (the reader thread finishes the work).
  void Shutdown();
  // The peer is taken for dead: this connection ends as above, and no new connection to the
  // peer's endpoint is made from now on (calls on proxies of its objects answer
  // RPC_E_DISCONNECTED).
  void DropSilentPeer();
  // Sends a frame without a body (Ping, Pong) if that can be done at once, without waiting for
  // the socket or for another sender; false when it was not sent.
  bool TrySendSignal(FrameType type);
  // How many frames came in so far (of any kind); a count that stays put means a quiet peer.
  uint32_t FramesReceived() const { return framesIn_.load(std::memory_order_relaxed); }
  // The reader loop; runs on the connection's own thread until the socket closes.
  void Serve();

 private:
  Connection(int fd, std::unique_ptr<Admission> admission)
      : fd_(fd), admission_(std::move(admission)) {}
  void Close();
  enum class Read { Nothing, Reply, Request };
  // With readMutex_ held: reads one frame if one has begun to arrive and hands it on. Nothing
  // when none is there (or the socket failed: the reader thread finds that out too).
  Read ReadOneIfReady();
  Read Dispatch(std::vector<uint8_t>&& frame);
  // The caller of a request reads the socket itself for a while, rather than wait for the
  // reader thread to wake up.
  void ReadWhileWaiting(const std::shared_ptr<PendingCall>& call);

  const int fd_;
  std::string peer_;
  DWORD peerPid_ = 0;
  std::atomic<bool> closed_{false};
  std::atomic<uint32_t> framesIn_{0};  // written by whoever holds readMutex_
  std::mutex sendMutex_;
  std::mutex readMutex_;  // whoever holds it reads from fd_
  std::mutex pendingMutex_;
  std::unordered_map<uint32_t, std::shared_ptr<PendingCall>> pending_;
  uint32_t nextCallId_ = 1;
  std::shared_ptr<Requester> requester_;
  std::unique_ptr<Admission> admission_;  // given back when the connection ends
};

// The connection to an endpoint's process: the open one, or a new one. NULL when it cannot be
// reached, or the name is not another process's endpoint name (checked before connecting).
std::shared_ptr<Connection> ConnectionTo(const std::string& endpoint);
// The open connection to an endpoint's process, or NULL.
std::shared_ptr<Connection> OpenConnectionTo(const std::string& endpoint);
// A connection to the process listening at socketPath (a published class's socket): the one open
// to that process already, else the new one, entered under its peer's name.
std::shared_ptr<Connection> ConnectVia(const std::string& socketPath);

// Accepts connections on a listening socket until it is shut down (on a thread of its own). A
// failure to accept (no descriptor or memory left) is waited out; the socket keeps listening.
void AcceptOn(int listenFd, const std::string& what);

}  // namespace tamsel::remote
