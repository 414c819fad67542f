// Where calls run and how callers wait. A single-threaded apartment (STA) runs the calls for its
// objects on its own thread: they are queued in its inbox and its message loop picks them up
// through the apartment's message window; a thread of an STA that waits for a reply keeps running
// its inbox meanwhile. The multithreaded apartment (MTA) runs calls on a pool of worker threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/com/remote/frame_memory.h"
#include "platform/com/remoting.h"

namespace tamsel::remote {

// The thread id of an STA; kMta for the multithreaded apartment.
using ApartmentId = DWORD;
constexpr ApartmentId kMta = 0;

// The calling thread's apartment (kMta also for a thread that never entered one).
ApartmentId CurrentApartment();
bool CurrentThreadInApartment();

// Work for an apartment as an object of its own (ApartmentTask::work).
class ApartmentWork {
 public:
  virtual ~ApartmentWork() = default;
  virtual void Run() = 0;
  virtual void Abandon() = 0;
};

// Work for an apartment. `abandon` (may be empty) runs instead of `run`, on any thread, when the
// apartment ends before it could run the task (a call is then answered RPC_E_DISCONNECTED). A task
// may be one object (`work`) instead of the two functions.
struct ApartmentTask {
  ApartmentTask() = default;
  ApartmentTask(std::function<void()> onRun, std::function<void()> onAbandon)
      : run(std::move(onRun)), abandon(std::move(onAbandon)) {}
  explicit ApartmentTask(std::unique_ptr<ApartmentWork> w) : work(std::move(w)) {}

  std::function<void()> run;
  std::function<void()> abandon;
  std::unique_ptr<ApartmentWork> work;

  void Run() {
    if (work)
      work->Run();
    else
      run();
  }
  void Abandon() {
    if (work)
      work->Abandon();
    else if (abandon)
      abandon();
  }
};

// Queues a task for the apartment: an STA's inbox, or a worker of the MTA. `housekeeping` tasks of
// the MTA (reference-count changes of its objects) run one after another on one thread. When the
// STA has ended the task is abandoned at once.
void PostToApartment(ApartmentId apartment, ApartmentTask task, bool housekeeping = false);

// Makes sure the calling STA can receive calls (its message window exists). Called on the thread
// that exports an object.
void PrepareCurrentApartment();

// The calling STA leaves: queued calls are dropped, objects it exported are disconnected.
void EndCurrentApartment();

// A connection's socket as the threads that wait on it see it. A thread that waits for a reply
// coming over it, or an apartment that waits for calls coming over it, reads the frames itself as
// they arrive, so that nobody has to be woken to hand them on; the connection's reader thread
// rests meanwhile and takes over when nobody watches.
struct PendingCall;

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int Socket() const = 0;
  // The caller is about to wait for the socket to become readable; false when the connection has
  // closed.
  virtual bool BeginWatch() = 0;
  // The wait is over. `idle`: the caller is done watching for a while (it goes to sleep
  // elsewhere), so the reader thread takes over at once rather than after a moment.
  virtual void EndWatch(bool idle) = 0;
  // Reads and hands on the frames that have arrived whole. False when the caller should not wait
  // on the socket for a moment: another thread is reading it, a frame too large to arrive at once
  // is on its way (the reader thread reads that one), or the connection failed.
  virtual bool ReadArrived() = 0;
  // Sends the request of `call` (PendingCall::request); false when the connection is closed.
  virtual bool SendRequest(PendingCall& call) = 0;
  // The source, shared with its owners.
  virtual std::shared_ptr<FrameSource> Share() = 0;
  // How many frames came in so far; a count that stays put means a quiet connection.
  virtual uint32_t FramesReceived() const = 0;

  // The single-threaded apartment that watches the socket while it waits for messages (the last
  // one that served a call from it or made a call over it); 0 for none.
  std::atomic<DWORD> watchingApartment{0};
};

// The calling thread makes a call over `source` or serves one from it: when it is a
// single-threaded apartment, its message loop watches the source from now on (instead of another
// apartment) while it waits for messages.
void WatchFromThisApartment(FrameSource& source);

// One outgoing request waiting for its reply.
struct Waiter;
struct PendingCall {
  std::shared_ptr<Waiter> waiter;
  std::atomic<bool> done{false};
  HRESULT status = S_OK;  // transport status; S_OK when `reply` holds the reply frame
  FrameBuffer reply;
  uint64_t causality = 0;
  DWORD calleeTask = 0;
  DWORD timeoutMs = 0;  // how long the caller waits (0: the calling thread's call timeout)
  // The request frame that WaitForCall sends through its source first (FrameSource::SendRequest),
  // at the last moment before it sleeps; NULL when it is sent already.
  FrameBuffer* request = nullptr;
  PendingCall();
};

// Delivers the outcome of a request (any thread, once).
void CompleteCall(PendingCall* call, HRESULT status, FrameBuffer&& reply);

// Marks the calling thread as one that serves other processes (it registered class objects for
// them): from now on its calls to other processes that its own call timeout does not bound wait at
// most the silence bound, so that no peer can hold the server's thread for good.
void ServeOtherProcessesFromThisThread();
// How long a call to another process from the calling thread may wait (0: without a bound).
DWORD OutgoingCallBoundMs();

// Waits for the reply. A thread of an STA runs its inbox meanwhile and asks its message filter
// about other messages; the answer is the transport status (RPC_E_CALL_CANCELED when the filter
// cancelled the call, RPC_E_TIMEOUT when the call's timeout, or else the calling thread's, passed
// first).
// `cancel` is run when the call is given up; a reply that comes after it is not delivered.
// `source` (may be NULL): the connection the reply comes over, which the waiting thread reads.
HRESULT WaitForCall(PendingCall* call, const std::function<void()>& cancel,
                    FrameSource* source = nullptr);

// The logical thread of the call that runs on the calling thread (0 outside any call); outgoing
// calls carry it, so that a call coming back during a wait is recognised as nested.
uint64_t CurrentCausality();
class CausalityScope {
 public:
  explicit CausalityScope(uint64_t causality);
  ~CausalityScope();

 private:
  uint64_t previous_;
};
uint64_t NewCausality();

// The message filter's verdict on an incoming call for the calling STA: SERVERCALL_ISHANDLED,
// or REJECTED / RETRYLATER.
DWORD FilterIncomingCall(uint64_t causality, DWORD callerTask, IUnknown* object, REFIID iid,
                         uint32_t method);
// The calling apartment's answer to a rejected call: <0 gives up, else the delay in ms.
long RetryAfterRejection(DWORD calleeTask, DWORD elapsed, DWORD rejectType);

}  // namespace tamsel::remote
