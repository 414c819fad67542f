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

// The body of a frame whose length field has been read; the buffer grows as the bytes come.
bool ReadBody(int fd, uint32_t length, ChargedFrame& frame) {
  const size_t whole = 4 + size_t{length};
  if (!Fit(frame, 4, whole)) return false;
  std::memcpy(frame.bytes.data(), &length, 4);
  size_t got = 0;
  while (got < length) {
    const size_t want = std::min<size_t>(length - got, kReadChunk);
    if (!Fit(frame, 4 + got + want, whole) ||
        !RecvAll(fd, frame.bytes.data() + 4 + got, want))
      return false;
    got += want;
  }
  return true;
}

bool LengthIsPossible(uint32_t length) {
  return length >= kFrameHeaderBytes - 4 && length <= kMaxMessageBytes;
}

// One whole frame if all of it has arrived already (the reader thread waits for the rest of one
// that has not): a look at what has arrived tells, and shows a small frame whole.
Take TakeArrivedFrame(int fd, ChargedFrame& frame) {
  uint8_t head[4096];
  ssize_t n;
  while ((n = recv(fd, head, sizeof head, MSG_DONTWAIT | MSG_PEEK)) < 0 && errno == EINTR) {
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Take::Absent;
  if (n <= 0) return Take::Failed;
  uint32_t length = 0;
  if (static_cast<size_t>(n) < sizeof length) return Take::Absent;
  std::memcpy(&length, head, sizeof length);
  if (!LengthIsPossible(length)) return Take::Failed;
  const size_t whole = 4 + size_t{length};
  int queued = n;
  if (static_cast<size_t>(n) < whole &&
      (whole <= sizeof head || ioctl(fd, FIONREAD, &queued) != 0 ||
       static_cast<size_t>(queued) < whole))
    return Take::Absent;
  if (!Fit(frame, whole, whole)) return Take::Failed;
  return RecvAll(fd, frame.bytes.data(), whole) && FrameIsWhole(frame.bytes) ? Take::Frame
                                                                             : Take::Failed;
}

}  // namespace

Take TakeFrame(int fd, ChargedFrame& frame, bool onlyArrived) {
  if (onlyArrived) return TakeArrivedFrame(fd, frame);
  uint32_t length = 0;
  ssize_t n;
  while ((n = recv(fd, &length, sizeof length, MSG_DONTWAIT)) < 0 && errno == EINTR) {
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Take::Absent;
  if (n <= 0) return Take::Failed;
  if (static_cast<size_t>(n) < sizeof length &&
      !RecvAll(fd, reinterpret_cast<uint8_t*>(&length) + n, sizeof length - n))
    return Take::Failed;
  if (!LengthIsPossible(length) || !ReadBody(fd, length, frame) || !FrameIsWhole(frame.bytes))
    return Take::Failed;
  return Take::Frame;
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
