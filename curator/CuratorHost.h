// What the server object needs of the program that runs it: the server's process lock, its
// stop and its sessions, and a view of the category changes as they are fired (the change events
// themselves go to the connection points' sinks).
// Every hook does nothing by default, so the server object also runs on its own (in tests, and
// before the program supplies them).
#pragma once

#include "curator/CategoryChange.h"
#include "platform/base/guid.h"

namespace curator {

class CuratorHost {
 public:
  virtual ~CuratorHost() = default;

  // The server object gained its first reference, or lost its last one.
  virtual void LockServer() {}
  virtual void UnlockServer() {}
  // ForceShutdown: disconnect every client session, then revoke the factories, stop the server
  // object and quit.
  virtual void DisconnectSessions() {}
  virtual void StopServer() {}

  // A change is announced on the category `at`: once on the changed category and once per path
  // on each ancestor (also on ancestors that are not in memory).
  virtual void FireChange(const GUID& at, const CategoryChange& change) {
    (void)at;
    (void)change;
  }
};

}  // namespace curator
