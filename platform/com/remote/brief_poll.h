// A thread about to sleep for an answer that usually comes within microseconds (a reply, the next
// call of a peer in a burst) first looks for it a moment with its processor held. On a virtual
// machine the wake-up of an idle processor can cost tens of microseconds, several times a whole
// round trip between two processes.
#pragma once

#include <poll.h>

namespace tamsel::remote {

// Tells the processor that the thread spins.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Polls fds without sleeping until one is ready or about 30 microseconds have gone; the number
// ready, 0 when none was, -1 on an error of poll. In a process that may run on one processor only
// it answers 0 at once: the peer cannot run while this thread looks.
int PollBriefly(pollfd* fds, nfds_t count);

}  // namespace tamsel::remote
