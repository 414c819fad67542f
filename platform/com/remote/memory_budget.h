// Memory that peers can make this process hold: frames read from their connections and the
// out-arrays their requests make a callee fill. Each is counted against a budget with a ceiling
// that no peer can raise, charged before the memory is taken and given back when it goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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
// own as the frame's buffer grows, and given back when the charge goes. A buffer of 128 KiB or
// more is taken from the system and goes back to it when freed (from the first such frame on, the
// process's allocator does so for every allocation that large). Once the frames of all peers are
// given back after a large amount was held, the allocator returns its other free memory too.
class FrameCharge {
 public:
  explicit FrameCharge(std::shared_ptr<MemoryBudget> peer) : peer_(std::move(peer)) {}
  ~FrameCharge() { Clear(); }
  FrameCharge(FrameCharge&& other) noexcept
      : peer_(std::move(other.peer_)), bytes_(std::exchange(other.bytes_, 0)) {}
  FrameCharge(const FrameCharge&) = delete;
  FrameCharge& operator=(const FrameCharge&) = delete;

  // Makes room for `size` bytes in frame, its capacity growing at most to `whole` (what the frame
  // announced) and charged first. False when a budget has no room left: the frame is not grown.
  bool Fit(std::vector<uint8_t>& frame, size_t size, size_t whole);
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
