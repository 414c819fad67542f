// The class object of the session set: one static object that hands each apartment its one
// session set. Its lock operations are the server's, and it counts the strong connections of
// other processes, each of which holds the server too.
#pragma once

#include <atomic>

#include "platform/com/com.h"
#include "platform/com/remoting.h"

namespace curator {

class Curator;

class SessionSetFactory final : public IClassFactory, public IExternalConnection {
 public:
  static SessionSetFactory& Instance();

  // The server object the session sets start, save and lock the server through (kept, not
  // owned); NULL detaches it.
  void Attach(Curator* server) { server_ = server; }
  Curator* Server() const { return server_; }

  // The server's process lock (the host's LockServer / UnlockServer); nothing without a server.
  void Lock();
  void Unlock();

  // IUnknown: the object is never freed; its last release sets the count back to 0.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IClassFactory: no aggregation; the calling apartment's session set. LockServer holds the
  // server and the module.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT LockServer(BOOL lock) override;

  // IExternalConnection: each strong connection holds the server; other kinds count nothing.
  DWORD AddConnection(DWORD extconn, DWORD reserved) override;
  DWORD ReleaseConnection(DWORD extconn, DWORD reserved, BOOL lastReleaseCloses) override;
  LONG StrongConnections() const { return strong_; }

 private:
  SessionSetFactory() = default;

  Curator* server_ = nullptr;
  std::atomic<LONG> refs_{0};
  std::atomic<LONG> strong_{0};
};

}  // namespace curator
