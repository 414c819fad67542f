// Reading frames from a peer's socket: whole frames only, their length checked before anything of
// them is kept, their buffer grown as their bytes arrive and charged to the peer's memory budgets
// (memory_budget.h) before it grows.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/com/remote/memory_budget.h"

namespace tamsel::remote {

// A frame as it came from a peer, with the memory it is charged.
struct ChargedFrame {
  explicit ChargedFrame(std::shared_ptr<MemoryBudget> peer) : charge(std::move(peer)) {}
  ChargedFrame(ChargedFrame&&) = default;
  FrameCharge charge;  // first, so that it is given back after the buffer is freed
  std::vector<uint8_t> bytes;
  bool overBudget = false;  // reading failed because a budget had no room left
};

enum class Take {
  Frame,   // a whole frame, whole for its type
  Absent,  // none whole there yet
  Failed,  // the peer hung up, the socket failed, or the frame is malformed or over a budget
           // (overBudget set)
};

// The input side of one connection's socket. A read takes in what has arrived, up to
// kReadAheadBytes, so that one read gives a small frame whole, length and all, and often the next
// one too; a frame is handed out once all of it is there. Between reads the read-ahead never holds
// a whole frame, so a reader with nothing whole left waits for the socket. Used by one thread at a
// time (the holder of the connection's reading lock).
class FrameInput {
 public:
  static constexpr size_t kReadAheadBytes = 4096;

  // The next whole frame. A frame larger than the read-ahead is read by `wait`ing for the rest of
  // it once it has begun to arrive (the connection's reader thread does); without `wait` it is
  // taken only when all of it has arrived.
  Take Next(int fd, ChargedFrame& frame, bool wait);
  // A frame too large for the read-ahead has begun to arrive and has not all come yet: only a
  // reader that waits for it takes it.
  bool AwaitsLargeFrame() const { return have_ == kReadAheadBytes; }
  // Nothing is read ahead: what comes next is on the socket.
  bool Empty() const { return have_ == 0; }

 private:
  Take Read(int fd, ChargedFrame& frame, bool wait);
  // The frame of `whole` bytes whose first have_ bytes are read ahead: the rest is read from the
  // socket into the frame's buffer as it grows.
  Take ReadLarge(int fd, ChargedFrame& frame, size_t whole);

  uint8_t ahead_[kReadAheadBytes];
  size_t have_ = 0;
  bool failed_ = false;  // once a read failed, nothing more is read
};

// The peer's Hello, whole, before the deadline (nothing after it is read).
bool ReadHello(int fd, std::vector<uint8_t>* frame, std::chrono::steady_clock::time_point deadline);

}  // namespace tamsel::remote
