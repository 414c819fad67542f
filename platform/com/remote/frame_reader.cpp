#include "platform/com/remote/frame_reader.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/com/remote/frames.h"
#include "platform/com/remote/socket.h"
#include "platform/com/remote/wire.h"

namespace tamsel::remote {

namespace {

using Clock = std::chrono::steady_clock;

// A Hello holds a short name and two numbers: anything longer is not one.
constexpr size_t kMaxHelloBytes = 256;

// Reads exactly size bytes before the deadline; false when the peer is gone, the socket failed or
// the time is up.
bool RecvBy(int fd, void* data, size_t size, Clock::time_point deadline) {
  auto* p = static_cast<char*>(data);
  while (size) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{fd, POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = recv(fd, p, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Charges a frame of `whole` bytes, and the room of the buffer it is read into when that is more,
// then makes the buffer that size; false, noted in the frame, when a budget has no room for it.
bool Charge(ChargedFrame& frame, size_t whole) {
  if (!frame.charge.Reserve(std::max(whole, frame.bytes.capacity()))) {
    frame.overBudget = true;
    return false;
  }
  frame.bytes.resize(whole);
  return true;
}

bool LengthIsPossible(uint32_t length) {
  return length >= kFrameHeaderBytes - 4 && length <= kMaxMessageBytes;
}

}  // namespace

Take FrameInput::Next(int fd, ChargedFrame& frame, bool wait) {
  if (failed_) return Take::Failed;
  const Take take = Read(fd, frame, wait);
  failed_ = take == Take::Failed;
  return take;
}

Take FrameInput::Read(int fd, ChargedFrame& frame, bool wait) {
  for (;;) {
    if (largeGot_) return ReadLarge(fd, frame, wait);
    if (have_ >= 4) {
      uint32_t length = 0;
      std::memcpy(&length, ahead_, sizeof length);
      if (!LengthIsPossible(length)) return Take::Failed;
      const size_t whole = 4 + size_t{length};
      if (whole <= have_) {
        if (!Charge(frame, whole)) return Take::Failed;
        std::memcpy(frame.bytes.data(), ahead_, whole);
        have_ -= whole;
        if (have_) std::memmove(ahead_, ahead_ + whole, have_);
        return FrameIsWhole(frame.bytes) ? Take::Frame : Take::Failed;
      }
      if (whole > sizeof ahead_) {
        if (!BeginLarge(frame, whole)) return Take::Failed;
        continue;
      }
    }
    const ssize_t n = recv(fd, ahead_ + have_, sizeof ahead_ - have_, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Take::Absent;
    if (n <= 0) return Take::Failed;
    have_ += static_cast<size_t>(n);
  }
}

bool FrameInput::BeginLarge(ChargedFrame& frame, size_t whole) {
  large_ = ChargedFrame(peer_);
  if (!Charge(large_, whole)) {
    frame.overBudget = true;
    return false;
  }
  std::memcpy(large_.bytes.data(), ahead_, have_);
  largeGot_ = std::exchange(have_, 0);
  return true;
}

Take FrameInput::ReadLarge(int fd, ChargedFrame& frame, bool wait) {
  const size_t whole = large_.bytes.size();
  while (largeGot_ < whole) {
    const ssize_t n =
        recv(fd, large_.bytes.data() + largeGot_, whole - largeGot_, wait ? 0 : MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !wait && (errno == EAGAIN || errno == EWOULDBLOCK)) return Take::Absent;
    if (n <= 0) break;
    largeGot_ += static_cast<size_t>(n);
  }
  const bool arrived = largeGot_ == whole;
  largeGot_ = 0;
  if (!arrived) {  // the frame is cut short: its memory goes at once
    large_ = ChargedFrame(peer_);
    return Take::Failed;
  }
  frame = std::move(large_);
  return FrameIsWhole(frame.bytes) ? Take::Frame : Take::Failed;
}

bool ReadHello(int fd, FrameBuffer* frame, Clock::time_point deadline) {
  uint32_t length = 0;
  if (!RecvBy(fd, &length, sizeof length, deadline)) return false;
  if (length < MinimumFrameBytes(FrameType::Hello) - 4 || length > kMaxHelloBytes - 4) return false;
  frame->resize(4 + length);
  std::memcpy(frame->data(), &length, 4);
  return RecvBy(fd, frame->data() + 4, length, deadline) && FrameIsWhole(*frame) &&
         ReadFrameHeader(*frame).type == FrameType::Hello;
}

}  // namespace tamsel::remote
