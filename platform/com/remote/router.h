// Requests between processes and apartments: where a request frame goes (a connection to the
// object's process, or this process's own apartments), how one is served, and the process's own
// endpoint.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/remote/apartment_calls.h"
#include "platform/com/remote/frame_reader.h"
#include "platform/com/remote/frames.h"
#include "platform/com/remote/memory_budget.h"
#include "platform/com/remote/wire.h"

namespace tamsel::remote {

// This process's endpoint name ("p<pid>-<random>"); its socket is listening from the first call.
const std::string& SelfEndpoint();

// Who sent a request: the endpoint that holds the references a reply carries, its process id,
// where the reply frame goes, and what its requests may make callees allocate.
struct Requester {
  std::string endpoint;
  DWORD pid = 0;
  // Sends a reply frame; false when it cannot reach the requester any more (its connection is
  // gone, or the caller in this process gave up): what the reply charged to it is taken back.
  std::function<bool(FrameBuffer&&)> reply;
  // The budget of the out-arrays its requests make callees fill (memory_budget.h); NULL for a
  // requester in this process.
  std::shared_ptr<MemoryBudget> outArrays;
  // The connection its requests come over; NULL for a requester in this process.
  std::weak_ptr<FrameSource> source;
  bool local = false;  // the requester is this process (another apartment)
};

// Serves one request frame (Call, QueryInterface, AddRef, Release, Claim, GetClassObject) from
// `from`: in the object's apartment where it must, replying through from->reply. The frame is
// held (and with it whatever its memory is charged) until the request is done.
void ServeRequest(ChargedFrame&& frame, const std::shared_ptr<Requester>& from);

// Sends a request frame (header space reserved at its start) to the process of `endpoint` and
// waits for the reply frame; requests for this process's own endpoint are served here. The answer
// is the transport status (RPC_E_DISCONNECTED when the process cannot be reached).
HRESULT Transact(const std::string& endpoint, FrameType type, FrameBuffer& frame,
                 FrameBuffer* reply, DWORD* calleeTask);
// A one-way frame (Release, Claim); dropped when the process cannot be reached.
void SendOneWay(const std::string& endpoint, FrameType type, FrameBuffer& frame);

// A reply frame: header, transport status, then what `payload` holds after its reserved header.
FrameBuffer MakeReply(uint32_t callId, HRESULT status, FrameBuffer&& payload);
// A frame buffer with its header reserved.
inline FrameBuffer NewFrame(size_t header = kFrameHeaderBytes) { return FrameBuffer(header, 0); }

}  // namespace tamsel::remote
