/*
 * Keeps a per-thread call timeout, initially 0; the setter returns the old value for restoring.
 */
#include "platform/com/remoting.h"

namespace {
thread_local DWORD callTimeoutMs = 0;
}  // namespace

DWORD CoSetThreadCallTimeout(DWORD milliseconds) {
  DWORD previous = callTimeoutMs;
  callTimeoutMs = milliseconds;
  return previous;
}

DWORD CoGetThreadCallTimeout() { return callTimeoutMs; }
