// Reading frames from a peer's socket: whole frames only, their length checked before anything of
// them is read, their buffer grown as their bytes arrive and charged to the peer's memory budgets
// (memory_budget.h) before it grows.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "platform/com/remote/memory_budget.h"

namespace tamsel::remote {

// A frame as it came from a peer, with the memory it is charged.
struct ChargedFrame {
  explicit ChargedFrame(std::shared_ptr<MemoryBudget> peer) : charge(std::move(peer)) {}
  FrameCharge charge;  // first, so that it is given back after the buffer is freed
  std::vector<uint8_t> bytes;
  bool overBudget = false;  // reading failed because a budget had no room left
};

enum class Take {
  Frame,   // a whole frame, whole for its type
  Absent,  // none there (or, when only arrived frames are asked for, not all of it)
  Failed,  // the peer hung up, the socket failed, or the frame is malformed or over a budget
           // (overBudget set)
};

// One whole frame if one has begun to arrive (with onlyArrived: if all of it has); the length is
// read without waiting, so that no separate look at the socket is needed.
Take TakeFrame(int fd, ChargedFrame& frame, bool onlyArrived);

// The peer's Hello, whole, before the deadline.
bool ReadHello(int fd, std::vector<uint8_t>* frame, std::chrono::steady_clock::time_point deadline);

}  // namespace tamsel::remote
