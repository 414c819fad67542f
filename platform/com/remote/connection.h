// One connection between this process and another: a Unix socket over which either side sends
// requests and one-way frames and answers the other's requests. A reader thread takes the frames
// in: replies go to the waiting caller, requests are served in their object's apartment. When the
// socket closes (the peer exited, died or hung up) every waiting call answers RPC_E_DISCONNECTED
// and every reference the peer held on this process's objects is released. A peer that sends
// nothing for too long is treated the same way (keep_alive.h).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com/remote/apartment_calls.h"
#include "platform/com/remote/router.h"

namespace tamsel::remote {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Exchanges greetings over fd (connected, peer's user checked) and starts the reader thread.
  // NULL (fd closed) when the peer does not answer as expected.
  static std::shared_ptr<Connection> Open(int fd);
  ~Connection();

  const std::string& Peer() const { return peer_; }
  DWORD PeerPid() const { return peerPid_; }
  bool Closed() const { return closed_.load(); }

  // Sends a request and waits for its reply (see Transact).
  HRESULT Request(FrameType type, std::vector<uint8_t>& frame, std::vector<uint8_t>* reply);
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
  explicit Connection(int fd) : fd_(fd) {}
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
};

// The connection to an endpoint's process: the open one, or a new one. NULL when it cannot be
// reached.
std::shared_ptr<Connection> ConnectionTo(const std::string& endpoint);
// The open connection to an endpoint's process, or NULL.
std::shared_ptr<Connection> OpenConnectionTo(const std::string& endpoint);
// A connection made over another socket (a published class's): entered under its peer's name.
std::shared_ptr<Connection> ConnectVia(const std::string& socketPath);

// Accepts connections on a listening socket until it is shut down (on a thread of its own).
void AcceptOn(int listenFd, const std::string& what);

}  // namespace tamsel::remote
