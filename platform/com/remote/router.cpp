/*
 * Routes request frames to the process that owns the object and serves those that reach this one.
 * Transact and SendOneWay compare the target with SelfEndpoint(): a match builds a Requester
 * marked local and goes straight to ServeRequest, while other targets are reached over a
 * Connection. ServeRequest reads the body by frame type, then either answers on the calling thread
 * or hands the work to the object's apartment through RunIn. Answers leave through from->reply,
 * and references charged while writing a reply are taken back when it fails or is not delivered.
 */
#include "platform/com/remote/router.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>

#include "platform/com/remote/class_table.h"
#include "platform/com/remote/connection.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/frame_buffers.h"
#include "platform/com/remote/socket.h"

namespace tamsel::remote {

namespace {

// Empty until MakeEndpoint has a listening socket. The string is never freed, so the exit handler
// can still read it after static objects are destroyed.
std::string& EndpointPath() {
  static std::string* path = new std::string;
  return *path;
}

void RemoveEndpointSocket() {
  if (!EndpointPath().empty()) unlink(EndpointPath().c_str());
}

std::string MakeEndpoint() {
  std::random_device random;
  char name[40];
  // Process 4242 with the random value 0x1a2b gives "p4242-00001a2b". The zero padding matters:
  // IsProcessEndpointName wants exactly 8 hex digits.
  std::snprintf(name, sizeof name, "p%ld-%08x", static_cast<long>(getpid()), random());
  std::string endpoint = name;
  const std::string path = SocketPath(endpoint);
  int fd = ListenAt(path);
  // A failure is only logged and the name still returned, since requests to this process's own
  // objects compare names and use no socket.
  if (fd < 0) {
    std::fprintf(stderr, "tamsel_com: cannot listen at %s: %s\n", path.c_str(),
                 std::strerror(errno));
  } else {
    // Stored only once listening has succeeded, so that the exit handler cannot remove a socket
    // file that belongs to another listener.
    EndpointPath() = path;
    std::atexit(RemoveEndpointSocket);
    AcceptOn(fd, path);
  }
  return endpoint;
}

// Runs a request's work in the object's apartment: at once when the caller is already there.
void RunIn(ApartmentId apartment, ApartmentTask task, bool local) {
  // A request that came over a connection is posted even when the thread reading it is already in
  // the right apartment.
  if (local && CurrentThreadInApartment() && CurrentApartment() == apartment) {
    task.Run();
    return;
  }
  PostToApartment(apartment, std::move(task));
}

// Room for the return value and a few out-values, so that a small reply is written without the
// buffer growing.
constexpr size_t kSmallReplyBytes = 52;

void ReplyStatus(const std::shared_ptr<Requester>& from, uint32_t callId, HRESULT status) {
  from->reply(MakeReply(callId, status, NewFrame(kReplyHeaderBytes)));
}

// Sends a reply whose writing charged target's receiver. What it charged is taken back at once
// when the reply carries none of it (the call failed) or cannot reach the requester: nobody
// else would ever give it back.
void Answer(const std::shared_ptr<Requester>& from, FrameBuffer&& reply, HRESULT status,
            const MarshalTarget& target) {
  // A failed status counts even when the reply was delivered: MakeReply has cut the payload, so
  // the receiver never learns of the references written into it.
  const bool delivered = from->reply(std::move(reply));
  if (!delivered || status != S_OK) Exports().Uncharge(target);
}

// A call to serve in its object's apartment: the request (with the memory it is charged) is held
// until the reply is written.
class ServedCall final : public ApartmentWork {
 public:
  ServedCall(ChargedFrame&& frame, std::shared_ptr<Requester> from, const CallHeader& header)
      : frame_(std::move(frame)), from_(std::move(from)), header_(header) {}

  void Run() override {
    // More calls are likely to come the same way: this apartment watches for them.
    if (std::shared_ptr<FrameSource> source = from_->source.lock()) WatchFromThisApartment(*source);
    const uint32_t callId = ReadFrameHeader(frame_.bytes).callId;
    const FrameBuffer& request = frame_.bytes;
    MarshalTarget target{from_->endpoint};
    HRESULT status;
    FrameBuffer reply;
    {
      // This block ends the reader before the request's bytes are given back below, because args
      // reads straight from that memory.
      std::optional<OutArrayAllowance> allowance;
      if (from_->outArrays) allowance.emplace(*from_->outArrays, request.size());
      // ServeRequest has read the whole call header before making this object, so the subtraction
      // cannot wrap. A requester in this process is passed as a null peer.
      WireReader args(request.data() + kCallHeaderBytes, request.size() - kCallHeaderBytes,
                      from_->local ? nullptr : &from_->endpoint, allowance ? &*allowance : nullptr);
      WireWriter writer(&target);
      writer.buffer() = TakeFrameBuffer();
      writer.buffer().reserve(kReplyHeaderBytes + kSmallReplyBytes);
      // Leaves room for the header, which MakeReply fills in last, so that the results are written
      // in place behind it and need no copy.
      writer.buffer().resize(kReplyHeaderBytes);
      status = Exports().Invoke(header_.oid, header_.iid, header_.method, header_.causality,
                                from_->pid, from_->endpoint, args, writer);
      reply = MakeReply(callId, status, std::move(writer.buffer()));
    }
    // What is done after the reply leaves keeps the caller, woken on this CPU, waiting: the
    // request is let go of first.
    frame_.charge.Clear();
    KeepFrameBuffer(std::move(frame_.bytes));
    Answer(from_, std::move(reply), status, target);
    KeepFrameBuffer(std::move(reply));  // what sending left of it
  }
  // Answers in Run's place, so that the caller does not wait for a reply that will not come. It
  // takes the call id from the frame and so cannot follow Run, which gives the bytes away.
  void Abandon() override {
    ReplyStatus(from_, ReadFrameHeader(frame_.bytes).callId, RPC_E_DISCONNECTED);
  }

 private:
  ChargedFrame frame_;
  std::shared_ptr<Requester> from_;
  CallHeader header_;
};

}  // namespace

// The static makes the endpoint once, with other threads waiting for it meanwhile. MakeEndpoint
// must therefore not call back here on the same thread.
const std::string& SelfEndpoint() {
  static const std::string* endpoint = new std::string(MakeEndpoint());
  return *endpoint;
}

// A failed status cuts the frame back to its header, so half-written results never leave. Sealing
// comes last, when the frame has its final size.
FrameBuffer MakeReply(uint32_t callId, HRESULT status, FrameBuffer&& payload) {
  FrameBuffer frame = std::move(payload);
  if (frame.size() < kReplyHeaderBytes) frame.resize(kReplyHeaderBytes);
  if (status != S_OK) frame.resize(kReplyHeaderBytes);
  std::memcpy(frame.data() + kFrameHeaderBytes, &status, sizeof status);
  SealFrame(frame, FrameType::Reply, callId);
  return frame;
}

// The frame must hold at least a frame header, or the body length computed below would wrap.
void ServeRequest(ChargedFrame&& frame, const std::shared_ptr<Requester>& from) {
  const FrameHeader h = ReadFrameHeader(frame.bytes);
  const uint32_t callId = h.callId;
  WireReader body(frame.bytes.data() + kFrameHeaderBytes, frame.bytes.size() - kFrameHeaderBytes);
  // Holds its own share of the requester, because posted work can outlive this function.
  auto abandon = [from, callId] { ReplyStatus(from, callId, RPC_E_DISCONNECTED); };

  switch (h.type) {
    case FrameType::Call: {
      CallHeader c;
      if (!body.Pod(c)) return ReplyStatus(from, callId, RPC_E_INVALID_DATA);
      ApartmentId apartment;
      if (!Exports().ApartmentOf(c.oid, &apartment))
        return ReplyStatus(from, callId, RPC_E_DISCONNECTED);
      // A call takes the frame along, since its arguments are still unread. The other requests
      // copy their few fields out and let the frame go when this function returns.
      return RunIn(apartment,
                   ApartmentTask(std::make_unique<ServedCall>(std::move(frame), from, c)),
                   from->local);
    }
    case FrameType::QueryInterface: {
      uint64_t oid = 0;
      IID iid{};
      // The reads are not tested one by one: body.ok() tells afterwards whether they all
      // succeeded.
      body.Pod(oid);
      body.Pod(iid);
      ApartmentId apartment;
      if (!body.ok() || !Exports().ApartmentOf(oid, &apartment))
        return ReplyStatus(from, callId, RPC_E_DISCONNECTED);
      auto run = [from, oid, iid, callId] {
        ReplyStatus(from, callId, Exports().QueryInterface(oid, iid));
      };
      return RunIn(apartment, {run, abandon}, from->local);
    }
    case FrameType::AddRef: {
      uint64_t oid = 0;
      uint32_t count = 0;
      body.Pod(oid);
      body.Pod(count);
      if (!body.ok()) return ReplyStatus(from, callId, RPC_E_INVALID_DATA);
      return ReplyStatus(from, callId, Exports().AddRefs(oid, from->endpoint, count));
    }
    case FrameType::Release:
    case FrameType::Lend: {
      uint64_t oid = 0;
      uint32_t count = 0;
      body.Pod(oid);
      body.Pod(count);
      // These two types get no reply, not even for a short body. They belong in SendOneWay:
      // Transact would wait for an answer.
      if (!body.ok()) return;
      if (h.type == FrameType::Release)
        Exports().Release(oid, from->endpoint, count);
      else
        Exports().Lend(oid, from->endpoint, count);
      return;
    }
    case FrameType::Claim: {
      uint64_t oid = 0;
      uint32_t count = 0;
      body.Pod(oid);
      const char* holder = body.String();
      body.Pod(count);
      // The body names the holder, so the name must have the form of a process endpoint before it
      // is used. The claiming side is from->endpoint, which the body cannot set.
      if (!body.ok() || !holder || !IsProcessEndpointName(holder))
        return ReplyStatus(from, callId, RPC_E_INVALID_DATA);
      return ReplyStatus(from, callId, Exports().Claim(oid, holder, from->endpoint, count));
    }
    case FrameType::GetClassObject: {
      CLSID clsid{};
      IID iid{};
      body.Pod(clsid);
      body.Pod(iid);
      if (!body.ok()) return ReplyStatus(from, callId, RPC_E_INVALID_DATA);
      IUnknown* object = nullptr;
      ApartmentId apartment;
      HRESULT hr = FindClassObject(clsid, CLSCTX_LOCAL_SERVER, &object, &apartment);
      if (FAILED(hr)) return ReplyStatus(from, callId, hr);
      // The reference from FindClassObject travels as a raw pointer: whichever of the two
      // functions runs, the work or its abandoning, releases it.
      auto run = [from, object, iid, callId] {
        IUnknown* itf = nullptr;
        HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&itf));
        object->Release();
        if (FAILED(hr)) return ReplyStatus(from, callId, hr);
        MarshalTarget target{from->endpoint};
        WireWriter reply(&target);
        reply.buffer().resize(kReplyHeaderBytes);
        reply.Interface(itf, iid);
        itf->Release();
        // Writing the interface can fail too. The status then makes MakeReply drop the payload and
        // Answer take the charge back.
        const HRESULT status = reply.status();
        Answer(from, MakeReply(callId, status, std::move(reply.buffer())), status, target);
      };
      return RunIn(apartment,
                   {run,
                    [object, abandon] {
                      object->Release();
                      abandon();
                    }},
                   from->local);
    }
    default:
      return ReplyStatus(from, callId, RPC_E_INVALID_DATA);
  }
}

HRESULT Transact(const std::string& endpoint, FrameType type, FrameBuffer& frame,
                 FrameBuffer* reply, DWORD* calleeTask) {
  if (endpoint == SelfEndpoint()) {
    if (calleeTask) *calleeTask = static_cast<DWORD>(getpid());
    auto call = std::make_shared<PendingCall>();
    call->calleeTask = static_cast<DWORD>(getpid());
    // Only a Call frame carries a causality, and the size test keeps the copy inside the frame.
    if (type == FrameType::Call && frame.size() >= kCallHeaderBytes) {
      CallHeader h;
      std::memcpy(&h, frame.data() + kFrameHeaderBytes, sizeof h);
      call->causality = h.causality;
    }
    auto from = std::make_shared<Requester>();
    from->endpoint = endpoint;
    from->pid = static_cast<DWORD>(getpid());
    from->local = true;
    // A weak pointer lets a late reply find that the waiting caller has gone. The function then
    // returns false, and Answer takes back what the reply was charged.
    std::weak_ptr<PendingCall> weak = call;
    from->reply = [weak](FrameBuffer&& r) {
      auto c = weak.lock();
      if (!c || c->done.load()) return false;
      CompleteCall(c.get(), S_OK, std::move(r));
      return true;
    };
    // The id need not be unique here: the reply function leads to its own PendingCall without
    // looking at it.
    SealFrame(frame, type, 1);
    ChargedFrame request(nullptr);
    // Copied, not moved, so the caller's frame keeps its contents.
    request.bytes.resize(frame.size());
    std::memcpy(request.bytes.data(), frame.data(), frame.size());
    ServeRequest(std::move(request), from);
    // When the object lives in the caller's apartment, ServeRequest has already run the call and
    // the reply is there. S_OK means only that a reply came: the status the callee sent stands
    // inside it.
    HRESULT status = WaitForCall(call.get(), [] {});
    if (status == S_OK) *reply = std::move(call->reply);
    return status;
  }
  std::shared_ptr<Connection> c = ConnectionTo(endpoint);
  if (!c) return RPC_E_DISCONNECTED;
  // Set before the request goes out, so the caller has the process id even when the request fails.
  if (calleeTask) *calleeTask = c->PeerPid();
  return c->Request(type, frame, reply);
}

void SendOneWay(const std::string& endpoint, FrameType type, FrameBuffer& frame) {
  if (endpoint == SelfEndpoint()) {
    auto from = std::make_shared<Requester>();
    from->endpoint = endpoint;
    from->pid = static_cast<DWORD>(getpid());
    from->local = true;
    // Nobody waits for an answer, so one that is sent, as for a Claim, is dropped and counts as
    // delivered.
    from->reply = [](FrameBuffer&&) { return true; };
    SealFrame(frame, type, 0);
    ChargedFrame request(nullptr);
    // Unlike Transact, this takes the caller's bytes, so the frame must not be sent again.
    request.bytes = std::move(frame);
    ServeRequest(std::move(request), from);
    return;
  }
  // A release needs no new connection: when none is open, the owner has let go of everything
  // this process held already.
  std::shared_ptr<Connection> c =
      type == FrameType::Release ? OpenConnectionTo(endpoint) : ConnectionTo(endpoint);
  if (c) c->Send(frame, type, 0);
}

}  // namespace tamsel::remote
