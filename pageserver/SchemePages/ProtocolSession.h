// The page server's one session with the database server, module-wide, opened by the first
// request that needs it and held until the library is unloaded (client name "Tamsel Protocol").
//
// Opening never shows a window inside a request: when the user has no database, the request is
// answered with the no-database page at once, and the creation of a database (the administration
// component's wizard) is offered afterwards from the thread's message loop, once, unless the user
// has declined it already. Whether a database exists is looked at again on every request that
// finds no open session, so a database made later is served without a restart.
#pragma once

#include "platform/base/types.h"

enum SessionState : LONG {
  kSessionOpen = 1,
  kSessionCreationCancelled = 3,  // the user declined to create a database
  kSessionNotOpen = 4,            // at load, and after a failed attempt
};

// What a request is served with.
enum SessionAnswer {
  kServePages,       // the session is open
  kServeNoDatabase,  // there is no database (yet)
  kServeNoServer,    // a database exists, but the session cannot be opened
};

// Called for every request on the requesting thread. Opens the session when a database exists
// and none is open; offers the creation of a database (later, from the thread's loop) when none
// exists.
SessionAnswer OpenProtocolSession();
SessionState CurrentSessionState();

// At unload: ends the session when it is held by the calling thread's apartment. False when the
// session is held by another thread (the library then stays loaded).
bool ReleaseProtocolSession();

// For tests: whether the offer to create a database was made and not yet answered.
bool DatabaseCreationPending();
