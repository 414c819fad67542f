// A raw peer of the component runtime's wire format (docs/formats/component-wire-format.md) for
// tests: it speaks frames over a Unix socket directly, without the runtime, so that a test can
// act as a broken or hostile process of the same user would. Also what a test reads of another
// process's use of descriptors, threads and memory. Header-only; the test links the runtime.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/threads.h"
#include "platform/com/remote/frames.h"
#include "platform/com/remote/socket.h"
#include "platform/com/remote/wire.h"

namespace tamsel::testing {

using remote::FrameType;

// A frame as it came: its type, call id and what follows the header.
struct RawFrame {
  FrameType type{};
  uint32_t callId = 0;
  std::vector<uint8_t> body;
};

// An object reference as a reply carries it.
struct RawReference {
  uint64_t oid = 0;
  IID iid{};
  std::string owner;
  std::string holder;
};

// The bytes of a frame body, field by field.
class RawBody {
 public:
  template <class T>
  RawBody& Pod(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes_.insert(bytes_.end(), p, p + sizeof v);
    return *this;
  }
  // Its length with the terminating zero, then its bytes and the zero.
  RawBody& String(const std::string& s) {
    const size_t n = std::strlen(s.c_str()) + 1;
    Pod(static_cast<uint32_t>(n));
    bytes_.insert(bytes_.end(), s.c_str(), s.c_str() + n);
    return *this;
  }
  RawBody& Reference(uint64_t oid, const IID& iid, const std::string& owner,
                     const std::string& holder) {
    return Pod<uint8_t>(1).Pod(oid).Pod(iid).String(owner).String(holder);
  }
  RawBody& NullReference() { return Pod<uint8_t>(0); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class RawWireClient {
 public:
  // Connects to the socket at path as the runtime does, a path too long for a socket address
  // included (Connected() says whether that worked).
  explicit RawWireClient(const std::string& path) : fd_(remote::ConnectTo(path)) {}
  // Takes over a connected socket (one this test accepted).
  explicit RawWireClient(int fd) : fd_(fd) {}
  ~RawWireClient() {
    if (fd_ >= 0) close(fd_);
  }
  RawWireClient(const RawWireClient&) = delete;
  RawWireClient& operator=(const RawWireClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // An endpoint name of this process's, other than its runtime's.
  static std::string OwnName(const char* hex = "0badc0de") {
    return "p" + std::to_string(getpid()) + "-" + hex;
  }

  bool SendRaw(const void* data, size_t size) {
    return fd_ >= 0 && send(fd_, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  }
  // The bytes of a frame: the header (length, type, reserved, call id), then body.
  static std::vector<uint8_t> FrameBytes(FrameType type, uint32_t callId,
                                         const std::vector<uint8_t>& body) {
    std::vector<uint8_t> frame = body;
    frame.insert(frame.begin(), remote::kFrameHeaderBytes, 0);
    remote::SealFrame(frame, type, callId);
    return frame;
  }
  bool Send(FrameType type, uint32_t callId, const std::vector<uint8_t>& body) {
    const std::vector<uint8_t> frame = FrameBytes(type, callId, body);
    return SendRaw(frame.data(), frame.size());
  }
  bool Send(FrameType type, uint32_t callId, RawBody& body) {
    return Send(type, callId, body.bytes());
  }

  // Greets as `name` with this process's id and the protocol's version, and reads the peer's
  // Hello; false when the peer does not answer with one.
  bool Greet(const std::string& name = OwnName(), uint32_t pid = static_cast<uint32_t>(getpid()),
             uint32_t version = remote::kProtocolVersion) {
    RawBody hello;
    hello.String(name).Pod(pid).Pod(version);
    if (!Send(FrameType::Hello, 0, hello)) return false;
    std::optional<RawFrame> theirs = Next(10000);
    if (!theirs || theirs->type != FrameType::Hello) return false;
    remote::WireReader r(theirs->body.data(), theirs->body.size());
    const char* peer = r.String();
    peerName_ = peer ? peer : "";
    return r.ok() && peer;
  }
  const std::string& PeerName() const { return peerName_; }

  // The next frame within timeoutMs, Pings answered on the way when answerPings; nothing when
  // none comes in time or the peer hangs up.
  std::optional<RawFrame> Next(int timeoutMs, bool answerPings = true) {
    const DWORD start = GetTickCount();
    for (;;) {
      const int left = timeoutMs - static_cast<int>(GetTickCount() - start);
      uint32_t length = 0;
      if (left <= 0 || !ReadBy(&length, sizeof length, left)) return std::nullopt;
      if (length < remote::kFrameHeaderBytes - 4 || length > remote::kMaxMessageBytes)
        return std::nullopt;
      std::vector<uint8_t> rest(length);
      if (!ReadBy(rest.data(), rest.size(), 10000)) return std::nullopt;
      RawFrame frame;
      frame.type = static_cast<FrameType>(rest[0]);
      std::memcpy(&frame.callId, rest.data() + 4, sizeof frame.callId);
      frame.body.assign(rest.begin() + 8, rest.end());
      if (answerPings && frame.type == FrameType::Ping) {
        Send(FrameType::Pong, 0, std::vector<uint8_t>{});
        continue;
      }
      return frame;
    }
  }

  // Sends a request and waits for its reply; requests of the peer's that come meanwhile go to
  // onRequest (dropped without it). The reply's body (its transport status first), or nothing.
  std::optional<std::vector<uint8_t>> Ask(
      FrameType type, const std::vector<uint8_t>& body, int timeoutMs = 10000,
      const std::function<void(const RawFrame&)>& onRequest = {}) {
    const uint32_t callId = nextCallId_++;
    if (!Send(type, callId, body)) return std::nullopt;
    const DWORD start = GetTickCount();
    for (;;) {
      const int left = timeoutMs - static_cast<int>(GetTickCount() - start);
      std::optional<RawFrame> frame = Next(left);
      if (!frame) return std::nullopt;
      if (frame->type == FrameType::Reply && frame->callId == callId) return frame->body;
      if (frame->type != FrameType::Reply && frame->type != FrameType::Pong && onRequest)
        onRequest(*frame);
    }
  }
  std::optional<std::vector<uint8_t>> Ask(FrameType type, RawBody& body, int timeoutMs = 10000) {
    return Ask(type, body.bytes(), timeoutMs);
  }

  // The class object of clsid as iid, as the reply's reference; nothing when the answer is not a
  // reference.
  std::optional<RawReference> GetClassObject(const CLSID& clsid, const IID& iid) {
    RawBody body;
    body.Pod(clsid).Pod(iid);
    std::optional<std::vector<uint8_t>> reply = Ask(FrameType::GetClassObject, body);
    if (!reply || Status(*reply) != S_OK) return std::nullopt;
    remote::WireReader r(reply->data() + 4, reply->size() - 4);
    return ReadReference(r);
  }
  // Calls method (its slot number) of iid on the object with the marshalled arguments; the
  // reply's body, or nothing.
  std::optional<std::vector<uint8_t>> Call(uint64_t oid, const IID& iid, uint32_t method,
                                           RawBody& arguments, int timeoutMs = 10000) {
    RawBody call;
    call.Pod(oid).Pod(iid).Pod(method).Pod<uint64_t>(0x5EED0000ull + nextCallId_);
    std::vector<uint8_t> body = call.bytes();
    body.insert(body.end(), arguments.bytes().begin(), arguments.bytes().end());
    return Ask(FrameType::Call, body, timeoutMs);
  }

  static HRESULT Status(const std::vector<uint8_t>& replyBody) {
    HRESULT status = RPC_E_INVALID_DATA;
    if (replyBody.size() >= sizeof status) std::memcpy(&status, replyBody.data(), sizeof status);
    return status;
  }
  // The method's own return value in the reply of a call that ran.
  static HRESULT Result(const std::vector<uint8_t>& replyBody) {
    HRESULT result = RPC_E_INVALID_DATA;
    if (Status(replyBody) == S_OK && replyBody.size() >= 8)
      std::memcpy(&result, replyBody.data() + 4, sizeof result);
    return result;
  }
  static std::optional<RawReference> ReadReference(remote::WireReader& r) {
    uint8_t tag = 0;
    RawReference ref;
    r.Pod(tag);
    r.Pod(ref.oid);
    r.Pod(ref.iid);
    const char* owner = r.String();
    const char* holder = r.String();
    if (!r.ok() || tag != 1 || !owner || !holder) return std::nullopt;
    ref.owner = owner;
    ref.holder = holder;
    return ref;
  }

  // Whether the peer hangs up within timeoutMs (frames it sends on the way are read and dropped).
  bool ClosedByPeer(int timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
      const int left = timeoutMs - static_cast<int>(GetTickCount() - start);
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char chunk[4096];
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return true;
    }
  }

 private:
  bool ReadBy(void* data, size_t size, int timeoutMs) {
    auto* p = static_cast<char*>(data);
    const DWORD start = GetTickCount();
    while (size) {
      const int left = timeoutMs - static_cast<int>(GetTickCount() - start);
      pollfd pfd{fd_, POLLIN, 0};
      if (left <= 0 || poll(&pfd, 1, left) <= 0) return false;
      const ssize_t n = recv(fd_, p, size, 0);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  int fd_ = -1;
  std::string peerName_;
  uint32_t nextCallId_ = 1;
};

// What a process uses now: its open descriptors, its threads and its resident memory.
struct ProcessUse {
  int descriptors = 0;
  int threads = 0;
  long residentKb = 0;
};

inline int CountEntries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return -1;
  int n = 0;
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') ++n;
  closedir(dir);
  return n;
}

inline ProcessUse UseOf(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  ProcessUse use;
  use.descriptors = CountEntries(proc + "/fd");
  use.threads = CountEntries(proc + "/task");
  const std::string status = ReadWholeFile(proc + "/status").value_or("");
  const size_t at = status.find("VmRSS:");
  if (at != std::string::npos) use.residentKb = std::atol(status.c_str() + at + 6);
  return use;
}

}  // namespace tamsel::testing
