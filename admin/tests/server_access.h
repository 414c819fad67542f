// The user's database server for the administration's tests: its object (the running server, or
// a new one started by activation), and its end the way administration ends it.
#pragma once

#include <signal.h>

#include "Common/COM/Face.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "testsupport/curator_server.h"

namespace admintest {

// The server object; empty when it cannot be had.
inline Face<ICurator> Server() {
  Face<ICurator> server;
  if (FAILED(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(ICurator),
                              reinterpret_cast<void**>(&server.p))))
    server.p = nullptr;
  return server;
}

// ICuratorAdmin::ForceShutdown, then waits until the process has gone (killing it when it stays).
inline void StopServer() {
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  if (!pid) return;
  {
    Face<ICurator> server = Server();
    Face<ICuratorAdmin> admin;
    if (server.p && SUCCEEDED(server->QueryInterface(IID_OF(ICuratorAdmin),
                                                     reinterpret_cast<void**>(&admin.p))))
      admin->ForceShutdown();
  }
  if (!tamsel::testing::WaitUntilGone(pid, 10000)) kill(pid, SIGKILL);
}

}  // namespace admintest
