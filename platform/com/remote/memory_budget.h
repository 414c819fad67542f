// Memory that peers can make this process hold: frames read from their connections and the
// out-arrays their requests make a callee fill. Each is counted against a budget with a ceiling
// that no peer can raise, charged before the memory is taken and given back when it goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace tamsel::remote {

// Frames in memory (being read, or read and not yet served): at most this much for the
// connections of one peer process, and for all peers together.
constexpr size_t kFrameBytesPerPeer = 80u << 20;
constexpr size_t kFrameBytesInAll = 256u << 20;
// The out-arrays a request makes its callee fill: at most this much beyond the bytes the request
// itself carries, and for the requests of one connection served at once.
constexpr size_t kOutArrayBytesPerRequest = 1u << 20;
constexpr size_t kOutArrayBytesPerConnection = 8u << 20;

// A count of bytes against a ceiling; any thread.
class MemoryBudget {
 public:
  explicit MemoryBudget(size_t limit) : limit_(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Counts `bytes` more; false (nothing counted) when that would pass the ceiling.
  bool Take(size_t bytes);
  void Give(size_t bytes);
  size_t Used() const { return used_.load(std::memory_order_relaxed); }

 private:
  const size_t limit_;
  std::atomic<size_t> used_{0};
};

// The memory of one frame from a peer, charged to the peer process's budget and the process's
// own before its buffer is made, and given back when the charge goes. Once the frames in the heap
// (those below kMappedFrameBytes) are given back after a large amount was held, the heap returns
// its free memory too; larger frames never were in the heap (frame_memory.h).
class FrameCharge {
 public:
  explicit FrameCharge(std::shared_ptr<MemoryBudget> peer) : peer_(std::move(peer)) {}
  ~FrameCharge() { Clear(); }
  FrameCharge(FrameCharge&& other) noexcept
      : peer_(std::move(other.peer_)), bytes_(std::exchange(other.bytes_, 0)) {}
  FrameCharge& operator=(FrameCharge&& other) noexcept {
    Clear();
    peer_ = std::move(other.peer_);
    bytes_ = std::exchange(other.bytes_, 0);
    return *this;
  }
  FrameCharge(const FrameCharge&) = delete;
  FrameCharge& operator=(const FrameCharge&) = delete;

  // Charges `bytes` (what a frame announced, or the room of the buffer it is read into) all at
  // once, in place of what was charged before; false (nothing charged) when a budget has no room
  // left for them.
  bool Reserve(size_t bytes);
  // Gives back everything charged.
  void Clear();
  size_t Bytes() const { return bytes_; }

 private:
  std::shared_ptr<MemoryBudget> peer_;
  size_t bytes_ = 0;
};

// What one request may make this process allocate for the out-arrays its callee fills (see
// kOutArrayBytesPerRequest), drawn from its connection's budget and given back when the request is
// done.
class OutArrayAllowance {
 public:
  // `connection` outlives the allowance; requestBytes: the size of the request frame.
  OutArrayAllowance(MemoryBudget& connection, size_t requestBytes)
      : connection_(connection), left_(requestBytes + kOutArrayBytesPerRequest) {}
  ~OutArrayAllowance() { connection_.Give(taken_); }
  OutArrayAllowance(const OutArrayAllowance&) = delete;
  OutArrayAllowance& operator=(const OutArrayAllowance&) = delete;

  // Whether the request may have `bytes` more of out-arrays; counted when it may.
  bool Take(uint64_t bytes);

 private:
  MemoryBudget& connection_;
  uint64_t left_;
  size_t taken_ = 0;
};

}  // namespace tamsel::remote
