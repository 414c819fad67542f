// A thread about to sleep for an answer that usually comes within microseconds (a reply, the next
// call of a peer in a burst) first looks for it a moment with its processor held, while the
// machine has processors with nothing to run. On a virtual machine the wake-up of an idle
// processor can cost tens of microseconds, several times a whole round trip; on a machine whose
// processors are all busy, a thread that held its processor would keep the peer from running.
#pragma once

#include <poll.h>

namespace tamsel::remote {

// Tells the processor that the thread spins.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Polls fds without sleeping until one is ready or about 30 microseconds have gone, when the
// machine had fewer threads ready to run than the process has processors a moment ago (read at
// most every 10 ms); the number ready, 0 when none was or it did not look, -1 on an error of
// poll.
int PollBriefly(pollfd* fds, nfds_t count);

}  // namespace tamsel::remote
