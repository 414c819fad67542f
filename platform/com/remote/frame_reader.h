// Reading frames from a peer's socket: whole frames only, their length checked and charged to the
// peer's memory budgets (memory_budget.h) before anything of them is kept, their buffer made once
// for that length.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/com/remote/frame_memory.h"
#include "platform/com/remote/memory_budget.h"

namespace tamsel::remote {

// A frame as it came from a peer, with the memory it is charged.
struct ChargedFrame {
  explicit ChargedFrame(std::shared_ptr<MemoryBudget> peer) : charge(std::move(peer)) {}
  ChargedFrame(ChargedFrame&&) = default;
  ChargedFrame& operator=(ChargedFrame&&) = default;
  FrameCharge charge;  // first, so that it is given back after the buffer is freed
  FrameBuffer bytes;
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
// a whole frame, so a reader with nothing whole left waits for the socket. A frame too large for
// the read-ahead is charged for its whole length as soon as its length has come (so that of the
// frames a peer sends at once, those that fit its budget are taken in the order they come), and
// its bytes are read into its own buffer from then on. Used by one thread at a time (the holder of
// the connection's reading lock).
class FrameInput {
 public:
  static constexpr size_t kReadAheadBytes = 4096;

  // `peer`: the budget of the peer process's frames (NULL: the process's own only).
  explicit FrameInput(std::shared_ptr<MemoryBudget> peer) : peer_(peer), large_(std::move(peer)) {}

  // The next whole frame. A frame larger than the read-ahead is read by `wait`ing for the rest of
  // it once it has begun to arrive (the connection's reader thread does); without `wait` what has
  // arrived of it is read, and it is taken only when all of it has.
  Take Next(int fd, ChargedFrame& frame, bool wait);
  // A frame too large for the read-ahead has begun to arrive and has not all come yet: only a
  // reader that waits for it takes it.
  bool AwaitsLargeFrame() const { return largeGot_ != 0; }
  // Nothing is read ahead: what comes next is on the socket.
  bool Empty() const { return have_ == 0 && largeGot_ == 0; }

 private:
  Take Read(int fd, ChargedFrame& frame, bool wait);
  // Begins the frame of `whole` bytes whose first have_ bytes are read ahead: charged, its buffer
  // made and the read-ahead moved into it. False (overBudget set in `frame`) when the frame does
  // not fit a budget.
  bool BeginLarge(ChargedFrame& frame, size_t whole);
  // Reads on into the frame begun; hands it out in `frame` once all of it is there.
  Take ReadLarge(int fd, ChargedFrame& frame, bool wait);

  uint8_t ahead_[kReadAheadBytes];
  size_t have_ = 0;
  bool failed_ = false;  // once a read failed, nothing more is read
  std::shared_ptr<MemoryBudget> peer_;
  ChargedFrame large_;   // the frame too large for the read-ahead that is being read
  size_t largeGot_ = 0;  // how much of it has come; 0 while none is being read
};

// The peer's Hello, whole, before the deadline (nothing after it is read).
bool ReadHello(int fd, FrameBuffer* frame, std::chrono::steady_clock::time_point deadline);

}  // namespace tamsel::remote
