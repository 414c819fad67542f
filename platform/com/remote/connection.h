// One connection between this process and another: a Unix socket over which either side sends
// requests and one-way frames and answers the other's requests. Frames are read by the thread that
// waits for them where there is one (a caller waiting for its reply, an apartment waiting for
// calls: FrameSource), else by the connection's reader thread: replies go to the waiting caller,
// requests are served in their object's apartment. When the
// socket closes (the peer exited, died or hung up) every waiting call answers RPC_E_DISCONNECTED
// and every reference the peer held on this process's objects is released. A peer that sends
// nothing for too long is treated the same way (keep_alive.h).
//
// A peer is held to its word: its greeting must come whole within the greeting bound and name the
// process the socket's credentials name; a frame shorter than its type needs ends the connection,
// and so does one whose length does not fit the peer's memory budgets (charged as the length
// comes, before the frame's buffer is made); and the connections of one peer process, and of all
// peers together, are capped (connections beyond are refused and reported).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com/remote/apartment_calls.h"
#include "platform/com/remote/frame_reader.h"
#include "platform/com/remote/memory_budget.h"
#include "platform/com/remote/router.h"

namespace tamsel::remote {

// How many connections may be open at once: to one peer process, and to all together (greetings
// under way included). The last kReservedConnections places go only to a process that has fewer
// than kReserveShare open (a new client: one connection per server, and one more for a moment when
// it reaches a second class of the server).
constexpr int kMaxConnectionsPerPeer = 16;
constexpr int kMaxConnections = 256;
constexpr int kReservedConnections = 64;
constexpr int kReserveShare = 2;
// Bytes that may wait in a connection's backlog before another frame is added (each frame counted
// with 256 bytes more for its keeping); a peer whose backlog holds more when one comes is
// disconnected.
constexpr size_t kMaxSendBacklogBytes = 8u << 20;
// The longest a greeting may take as a whole (shorter when the silence bound is shorter).
constexpr DWORD kGreetingLimitMs = 10000;

// A place among the process's connections to a peer process, held while the connection lives.
class Admission {
 public:
  // A place for another connection (socket fd) of process `peer`; NULL (reported on stderr,
  // naming `what`) when the peer or the process has as many as it may. A new client (fewer than
  // kReserveShare open) is given a place while the oldest connection still greeting can be cut
  // off to make room.
  static std::unique_ptr<Admission> Take(pid_t peer, int fd, const char* what);
  ~Admission();
  Admission(const Admission&) = delete;
  Admission& operator=(const Admission&) = delete;

  // The greeting is done: the connection is no longer cut off to make room for another.
  void Greeted();
  // The memory budget of the peer process's frames.
  const std::shared_ptr<MemoryBudget>& PeerFrames() const { return frames_; }

 private:
  Admission(pid_t peer, int fd, std::shared_ptr<MemoryBudget> frames)
      : peer_(peer), fd_(fd), frames_(std::move(frames)) {}
  friend struct ConnectionTable;
  pid_t peer_;
  int fd_;
  std::shared_ptr<MemoryBudget> frames_;
  bool counted_ = true;  // false once cut off (counted out then)
};

class Connection final : public FrameSource, public std::enable_shared_from_this<Connection> {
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
  HRESULT Request(FrameType type, FrameBuffer& frame, FrameBuffer* reply, DWORD timeoutMs = 0);
  // Seals and sends a frame, or queues what the socket does not take now; false when the
  // connection is closed, or is closed now because its backlog is over its bound.
  bool Send(FrameBuffer& frame, FrameType type, uint32_t callId);
  // Sends on what waits in the backlog, as much as the socket takes now. True while some is left
  // (the backlog's thread keeps the connection); false when all went or the connection closed.
  bool SendBacklog();
  // FrameSource.
  int Socket() const override { return fd_; }
  bool BeginWatch() override;
  void EndWatch(bool idle) override;
  bool ReadArrived() override;
  bool SendRequest(PendingCall& call) override;
  std::shared_ptr<FrameSource> Share() override { return shared_from_this(); }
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
  uint32_t FramesReceived() const override { return framesIn_.load(std::memory_order_relaxed); }
  // The reader loop; runs on the connection's own thread until the socket closes.
  void Serve();

 private:
  Connection(int fd, std::unique_ptr<Admission> admission)
      : fd_(fd),
        input_(admission ? admission->PeerFrames() : nullptr),
        peerFrames_(admission ? admission->PeerFrames() : nullptr),
        admission_(std::move(admission)) {}
  void Close();
  bool SendSealed(FrameBuffer& frame);
  // With readMutex_ held: reads the next frame (with `wait`, also one that has not all arrived
  // yet) and hands it on.
  Take ReadOne(bool wait);
  void Dispatch(ChargedFrame&& frame);
  // The call waiting for the reply with this id, taken out of pending_; NULL when there is none.
  std::shared_ptr<PendingCall> TakePending(uint32_t id);
  // Reports (once) a peer whose frame did not fit its memory budget.
  void ReportOverBudget();
  // The socket is shut down; the reader thread (resting or not) ends the connection.
  void Hangup();
  // The reader thread rests while another thread watches the socket, and for a moment after the
  // last one stopped (it is usually back at once); true when it was called to read at once.
  bool RestWhileWatched();
  void CallReader();

  const int fd_;
  std::string peer_;
  DWORD peerPid_ = 0;
  std::atomic<bool> closed_{false};
  std::atomic<uint32_t> framesIn_{0};  // written by whoever holds readMutex_
  std::mutex sendMutex_;   // guards the socket's sending side and the backlog
  std::deque<FrameBuffer> backlog_;  // bytes the socket has not taken yet, in order
  size_t frontSent_ = 0;             // of the first of them, the bytes the socket took already
  size_t backlogBytes_ = 0;
  bool backlogWatched_ = false;  // the backlog's thread has the connection
  std::mutex readMutex_;         // whoever holds it reads from fd_
  FrameInput input_;             // guarded by readMutex_
  std::atomic<int> watchers_{0};            // threads waiting on the socket but the reader thread
  std::atomic<uint64_t> watches_{0};        // watches begun so far
  std::atomic<bool> readerResting_{false};  // the reader thread rests until the watchers are gone
  std::mutex watchMutex_;                   // guards what follows, and the reader thread's rest
  uint64_t readerSeen_ = 0;                 // watches_ when the reader thread looked last
  bool readerCalled_ = false;               // the reader thread is to read at once
  bool readerTakesOver_ = false;  // the last watcher handed the socket back to the reader thread
  std::condition_variable readerWake_;
  std::mutex pendingMutex_;
  std::vector<std::pair<uint32_t, std::shared_ptr<PendingCall>>> pending_;  // a few at a time
  uint32_t nextCallId_ = 1;
  std::shared_ptr<Requester> requester_;
  std::shared_ptr<MemoryBudget> peerFrames_;  // the budget of the peer process's frames
  std::unique_ptr<Admission> admission_;      // given back when the connection ends
  std::atomic<bool> overBudgetReported_{false};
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
