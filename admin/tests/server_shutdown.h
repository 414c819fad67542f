// Ends the user's database server the way administration does (ICuratorAdmin::ForceShutdown) and
// waits until its process has gone, killing it when it stays.
#pragma once

#include <signal.h>

#include "Common/COM/Face.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "testsupport/curator_server.h"

namespace admintest {

inline void StopServer() {
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  if (!pid) return;
  {
    Face<ICurator> server;
    Face<ICuratorAdmin> admin;
    if (SUCCEEDED(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(ICurator),
                                   reinterpret_cast<void**>(&server.p))) &&
        SUCCEEDED(server->QueryInterface(IID_OF(ICuratorAdmin),
                                         reinterpret_cast<void**>(&admin.p))))
      admin->ForceShutdown();
    else
      server.p = nullptr;
  }
  if (!tamsel::testing::WaitUntilGone(pid, 10000)) kill(pid, SIGKILL);
}

}  // namespace admintest
