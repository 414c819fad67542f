#include "pageserver/SchemePages/ProtocolSession.h"

#include <mutex>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "client/CuratorSessionFace.h"
#include "platform/base/threads.h"
#include "platform/com/messages.h"
#include "platform/com/module/module_lock.h"

namespace {

constexpr char kClientName[] = "Tamsel Protocol";

// Recursive: a wait for the server inside an opening may serve another request of this thread,
// which then finds `opening` set.
std::recursive_mutex sessionMutex;
using SessionLock = std::lock_guard<std::recursive_mutex>;
SessionState state = kSessionNotOpen;
bool opening = false;
// The session; made once, kept until unload, never destroyed at process exit (the runtime may be
// gone by then; the server lets go of a dead client by itself).
CuratorSessionFace* session = nullptr;
DWORD sessionThread = 0;
bool creationPending = false;
bool creationOffered = false;

bool DatabaseExists() {
  try {
    return PrimaryDBRegExists() && PrimaryDBExists();
  } catch (...) {
    return false;
  }
}

// Starts the session; the new state.
SessionState StartSession() {
  auto* opened = new CuratorSessionFace;
  try {
    opened->Start(kClientName);
    session = opened;
    sessionThread = GetCurrentThreadId();
    return kSessionOpen;
  } catch (const DBCreateCancelledException&) {
    delete opened;
    return kSessionCreationCancelled;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught opening the protocol's session.");
  }
  delete opened;
  return kSessionNotOpen;
}

// From the thread's loop, outside any request: the creation wizard (through the session's start).
// The lock is not held while the wizard runs: the thread's requests go on meanwhile.
void OfferDatabaseCreation(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  bool start = false;
  {
    SessionLock lock(sessionMutex);
    start = state == kSessionNotOpen && !opening;
    opening = opening || start;
  }
  const SessionState opened = start ? StartSession() : kSessionNotOpen;
  {
    SessionLock lock(sessionMutex);
    if (start) {
      opening = false;
      if (state == kSessionNotOpen) state = opened;
    }
    creationPending = false;
  }
  ModuleUnlock();
}

}  // namespace

SessionAnswer OpenProtocolSession() {
  SessionLock lock(sessionMutex);
  if (state == kSessionOpen) return kServePages;
  if (opening) return kServeNoServer;
  if (DatabaseExists()) {
    opening = true;
    const SessionState opened = StartSession();
    opening = false;
    if (state != kSessionOpen) state = opened;
    return state == kSessionOpen ? kServePages : kServeNoServer;
  }
  if (state == kSessionNotOpen && !creationOffered) {
    creationOffered = true;
    // The library stays loaded until the offer has run.
    ModuleLock();
    if (SetTimer(nullptr, 0, 0, &OfferDatabaseCreation))
      creationPending = true;
    else
      ModuleUnlock();
  }
  return kServeNoDatabase;
}

SessionState CurrentSessionState() {
  SessionLock lock(sessionMutex);
  return state;
}

bool ReleaseProtocolSession() {
  SessionLock lock(sessionMutex);
  if (!session) return true;
  if (sessionThread != GetCurrentThreadId()) return false;
  delete session;
  session = nullptr;
  state = kSessionNotOpen;
  return true;
}

bool DatabaseCreationPending() {
  SessionLock lock(sessionMutex);
  return creationPending;
}
