// The frames of a connection (docs/formats/component-wire-format.md). Every frame starts with a
// 12-byte header: the length of what follows the length field, the frame type, three reserved
// bytes and the call id that pairs a reply with its request.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/guid.h"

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
};

constexpr uint32_t kProtocolVersion = 1;
constexpr size_t kFrameHeaderBytes = 12;
// Call frame: header, oid (8), iid (16), method (4), causality (8).
constexpr size_t kCallHeaderBytes = kFrameHeaderBytes + 8 + 16 + 4 + 8;
// Reply frame: header, transport status (4).
constexpr size_t kReplyHeaderBytes = kFrameHeaderBytes + 4;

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
inline void SealFrame(std::vector<uint8_t>& buf, FrameType type, uint32_t callId) {
  FrameHeader h{static_cast<uint32_t>(buf.size() - 4), type, {0, 0, 0}, callId};
  __builtin_memcpy(buf.data(), &h, sizeof h);
}

inline FrameHeader ReadFrameHeader(const std::vector<uint8_t>& frame) {
  FrameHeader h;
  __builtin_memcpy(&h, frame.data(), sizeof h);
  return h;
}

}  // namespace tamsel::remote
