// Marshalling buffers: the bytes of one request or reply, written and read field by field in the
// order the interface definition gives (docs/formats/component-wire-format.md). Numbers are
// little-endian; strings carry their length; interface pointers travel as object references.
//
// A reader never reads past its buffer: a short or malformed buffer sets the failure flag, every
// later read yields zero/NULL, and ok() answers false.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/com/remote/frame_memory.h"
#include "platform/com/unknown.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire format is little-endian");

namespace tamsel::remote {

// Whom a marshalled interface pointer is for: the endpoint of the receiving process (this
// process's own endpoint for a transfer between apartments), which outlives the target. Also what
// writing charged to the receiver's account here, so that it can be taken back
// (ExportTable::Uncharge) when the bytes never reach the receiver.
struct MarshalTarget {
  explicit MarshalTarget(const std::string& receiver) : endpoint(receiver) {}
  const std::string& endpoint;
  std::vector<uint64_t> references;  // one reference on each of these objects
  std::vector<IUnknown*> locks;      // one server lock on each of these class objects (identity)
};

class OutArrayAllowance;

class WireWriter {
 public:
  explicit WireWriter(MarshalTarget* target = nullptr) : target_(target) {}

  void Bytes(const void* data, size_t size);
  template <class T>
  void Pod(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  void Flag(bool v) { Pod<uint8_t>(v ? 1 : 0); }
  void Count(uint32_t n) { Pod(n); }
  // NULL and "" differ on the wire.
  void String(const char* s);
  void String(const std::string& s) { String(s.c_str()); }
  void WideString(const OLECHAR* s);
  // Presence and element count of an array whose elements follow one by one.
  void ArrayHeader(const void* data, uint32_t count) {
    Flag(data != nullptr);
    Count(data ? count : 0);
  }
  void PodArray(const void* data, uint32_t count, size_t elementSize);
  // An object reference for p (NULL allowed), to be unmarshalled as iid.
  void Interface(IUnknown* p, REFIID iid);

  // A failure while writing (an interface that cannot be marshalled).
  void Fail(HRESULT why) {
    if (status_ == S_OK) status_ = why;
  }
  HRESULT status() const { return status_; }
  bool ok() const { return status_ == S_OK; }

  FrameBuffer& buffer() { return buf_; }
  MarshalTarget* target() const { return target_; }

 private:
  FrameBuffer buf_;
  MarshalTarget* target_;
  HRESULT status_ = S_OK;
};

class WireReader {
 public:
  WireReader() = default;
  // `peer`: the endpoint of the process the bytes came from (it outlives the reader); NULL for
  // bytes this process wrote. `allowance`: what the out-arrays of the request may take (it
  // outlives the reader); NULL for no bound but the frame limit.
  WireReader(const uint8_t* data, size_t size, const std::string* peer = nullptr,
             OutArrayAllowance* allowance = nullptr)
      : p_(data), end_(data + size), peer_(peer), allowance_(allowance) {}

  bool Bytes(void* out, size_t size);
  template <class T>
  bool Pod(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!Bytes(&v, sizeof v)) {
      std::memset(static_cast<void*>(&v), 0, sizeof v);
      return false;
    }
    return true;
  }
  bool Flag();
  // The capacity of an out-array the callee is to fill; refused when its elements would exceed
  // the limit of one message or what the request may make the callee allocate (its allowance).
  bool OutCapacity(uint32_t* n, size_t elementSize);
  // A view into the buffer (valid while the buffer lives), or NULL.
  const char* String();
  // Task-allocated copies (NULL for NULL); the receiver owns them.
  char* TaskString();
  OLECHAR* TaskWideString();
  // Presence and count; false when absent. The count is checked against what is left.
  bool ArrayHeader(uint32_t* n, size_t elementSize);
  // Reads presence, count and elements into out, which holds at least `capacity` elements.
  bool PodArray(void* out, uint32_t capacity, size_t elementSize);
  // Task-allocated zeroed storage for n elements (NULL and failure when memory is short).
  void* TaskArray(uint32_t n, size_t elementSize);
  // Unmarshals an object reference as iid into *out (NULL for a null reference). A reference from
  // another process is refused when it names a holder that process cannot speak for.
  bool Interface(REFIID iid, void** out);

  void Fail() { failed_ = true; }
  bool ok() const { return !failed_; }
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  const uint8_t* position() const { return p_; }

 private:
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  const std::string* peer_ = nullptr;
  OutArrayAllowance* allowance_ = nullptr;
  bool failed_ = false;
};

// The largest frame either side sends or accepts.
constexpr size_t kMaxMessageBytes = 64u << 20;

}  // namespace tamsel::remote
