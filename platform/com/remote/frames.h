// The frames of a connection (docs/formats/component-wire-format.md). Every frame starts with a
// 12-byte header: the length of what follows the length field, the frame type, three reserved
// bytes and the call id that pairs a reply with its request.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/remote/frame_memory.h"

namespace tamsel::remote {

enum class FrameType : uint8_t {
  Hello = 1,           // endpoint name, process id, protocol version
  Call = 2,            // oid, iid, method, causality, arguments
  Reply = 3,           // transport status, then the method's result and out-values
  QueryInterface = 4,  // oid, iid
  AddRef = 5,          // oid, count (answered, so the references exist before they travel on)
  Release = 6,         // oid, count (one-way)
  Claim = 7,           // oid, holder endpoint, count
  GetClassObject = 8,  // clsid, iid
  Ping = 9,            // nothing (one-way; answered with Pong by the peer's reader thread)
  Pong = 10,           // nothing (one-way)
  Lend = 11,           // oid, count: references the sender passed on to a process that claims them
};

constexpr uint32_t kProtocolVersion = 2;
constexpr size_t kFrameHeaderBytes = 12;
// Call frame: header, oid (8), iid (16), method (4), causality (8).
constexpr size_t kCallHeaderBytes = kFrameHeaderBytes + 8 + 16 + 4 + 8;
// Reply frame: header, transport status (4).
constexpr size_t kReplyHeaderBytes = kFrameHeaderBytes + 4;

// The fewest bytes a whole frame of the type holds (header included): what every reader of its
// fixed fields may rely on. 0 for a type that no peer may send.
constexpr size_t MinimumFrameBytes(FrameType type) {
  switch (type) {
    case FrameType::Hello:
      return kFrameHeaderBytes + 4 + 4 + 4;  // endpoint (its length at least), pid, version
    case FrameType::Call:
      return kCallHeaderBytes;
    case FrameType::Reply:
      return kReplyHeaderBytes;
    case FrameType::QueryInterface:
      return kFrameHeaderBytes + 8 + 16;
    case FrameType::AddRef:
    case FrameType::Release:
    case FrameType::Lend:
      return kFrameHeaderBytes + 8 + 4;
    case FrameType::Claim:
      return kFrameHeaderBytes + 8 + 4 + 4;  // oid, holder (its length at least), count
    case FrameType::GetClassObject:
      return kFrameHeaderBytes + 16 + 16;
    case FrameType::Ping:
    case FrameType::Pong:
      return kFrameHeaderBytes;
  }
  return 0;
}

struct FrameHeader {
  uint32_t length;  // bytes after this field
  FrameType type;
  uint8_t reserved[3];
  uint32_t callId;
};
static_assert(sizeof(FrameHeader) == kFrameHeaderBytes);

struct CallHeader {
  uint64_t oid;
  GUID iid;
  uint32_t method;
  uint64_t causality;
} __attribute__((packed));
static_assert(sizeof(CallHeader) == kCallHeaderBytes - kFrameHeaderBytes);

// Fills in the frame header at the start of buf (which begins with kFrameHeaderBytes reserved).
template <class Allocator>
void SealFrame(std::vector<uint8_t, Allocator>& buf, FrameType type, uint32_t callId) {
  FrameHeader h{static_cast<uint32_t>(buf.size() - 4), type, {0, 0, 0}, callId};
  __builtin_memcpy(buf.data(), &h, sizeof h);
}

template <class Allocator>
FrameHeader ReadFrameHeader(const std::vector<uint8_t, Allocator>& frame) {
  FrameHeader h;
  __builtin_memcpy(&h, frame.data(), sizeof h);
  return h;
}

// A frame as it came from a peer is whole for its type: as long as its type needs, with a type
// peers may send. Checked once, where frames come in, before anything reads a field.
template <class Allocator>
bool FrameIsWhole(const std::vector<uint8_t, Allocator>& frame) {
  if (frame.size() < kFrameHeaderBytes) return false;
  const size_t least = MinimumFrameBytes(ReadFrameHeader(frame).type);
  return least != 0 && frame.size() >= least;
}

// The transport status of a reply frame.
template <class Allocator>
HRESULT TransportStatus(const std::vector<uint8_t, Allocator>& reply) {
  if (reply.size() < kReplyHeaderBytes) return RPC_E_INVALID_DATA;
  HRESULT status;
  __builtin_memcpy(&status, reply.data() + kFrameHeaderBytes, sizeof status);
  return status;
}

}  // namespace tamsel::remote
