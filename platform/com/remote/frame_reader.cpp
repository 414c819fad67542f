#include "platform/com/remote/frame_reader.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "platform/com/remote/frames.h"
#include "platform/com/remote/socket.h"
#include "platform/com/remote/wire.h"

namespace tamsel::remote {

namespace {

using Clock = std::chrono::steady_clock;

// A Hello holds a short name and two numbers: anything longer is not one.
constexpr size_t kMaxHelloBytes = 256;
// A frame's buffer grows by at most this much ahead of the bytes that arrived.
constexpr size_t kReadChunk = 64 * 1024;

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

// Grows the frame to size bytes (of `whole`); false, noted in the frame, when a budget is spent.
bool Fit(ChargedFrame& frame, size_t size, size_t whole) {
  if (frame.charge.Fit(frame.bytes, size, whole)) return true;
  frame.overBudget = true;
  return false;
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
    if (have_ >= 4) {
      uint32_t length = 0;
      std::memcpy(&length, ahead_, sizeof length);
      if (!LengthIsPossible(length)) return Take::Failed;
      const size_t whole = 4 + size_t{length};
      if (whole <= have_) {
        if (!Fit(frame, whole, whole)) return Take::Failed;
        std::memcpy(frame.bytes.data(), ahead_, whole);
        have_ -= whole;
        if (have_) std::memmove(ahead_, ahead_ + whole, have_);
        return FrameIsWhole(frame.bytes) ? Take::Frame : Take::Failed;
      }
      if (have_ == sizeof ahead_) {  // the head of a frame larger than the read-ahead
        int queued = 0;
        if (!wait && (ioctl(fd, FIONREAD, &queued) != 0 || queued < 0 ||
                      have_ + static_cast<size_t>(queued) < whole))
          return Take::Absent;
        return ReadLarge(fd, frame, whole);
      }
    }
    const ssize_t n = recv(fd, ahead_ + have_, sizeof ahead_ - have_, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Take::Absent;
    if (n <= 0) return Take::Failed;
    have_ += static_cast<size_t>(n);
  }
}

Take FrameInput::ReadLarge(int fd, ChargedFrame& frame, size_t whole) {
  if (!Fit(frame, have_, whole)) return Take::Failed;
  std::memcpy(frame.bytes.data(), ahead_, have_);
  size_t got = have_;
  have_ = 0;
  while (got < whole) {
    const size_t want = std::min(whole - got, kReadChunk);
    if (!Fit(frame, got + want, whole) || !RecvAll(fd, frame.bytes.data() + got, want))
      return Take::Failed;
    got += want;
  }
  return FrameIsWhole(frame.bytes) ? Take::Frame : Take::Failed;
}

bool ReadHello(int fd, std::vector<uint8_t>* frame, Clock::time_point deadline) {
  uint32_t length = 0;
  if (!RecvBy(fd, &length, sizeof length, deadline)) return false;
  if (length < MinimumFrameBytes(FrameType::Hello) - 4 || length > kMaxHelloBytes - 4) return false;
  frame->resize(4 + length);
  std::memcpy(frame->data(), &length, 4);
  return RecvBy(fd, frame->data() + 4, length, deadline) && FrameIsWhole(*frame) &&
         ReadFrameHeader(*frame).type == FrameType::Hello;
}

}  // namespace tamsel::remote
