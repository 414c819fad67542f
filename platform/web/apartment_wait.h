// Waiting on a single-threaded apartment's thread for something that its own loop delivers (a
// script's answer, a protocol handler's data): the thread keeps running its loop meanwhile, so
// Qt events, posted messages, timers and calls into the apartment are served, nested waits
// included.
#pragma once

#include <functional>

#include "platform/base/types.h"

// Serves the calling thread's loop until done() holds or limitMs have passed; true when done()
// holds. done() is checked after every message and every turn of the loop; whatever makes it true
// calls WakeApartmentWait() (on this thread) so that the wait looks at once. A WM_QUIT met while
// waiting is kept for the thread's own loop. The thread must be in a single-threaded apartment.
bool WaitInApartment(const std::function<bool()>& done, DWORD limitMs);

// Ends the current turn of every wait of the calling thread.
void WakeApartmentWait();
