// The session set: the server's anchor for the lifetime of its clients. One per apartment (made by
// SessionSetFactory). While it lives it holds the server process; its start starts the scheduler
// when it does not run yet (it runs until the server stops, Curator::StartScheduler), tells the
// root's event sinks that the server started and offers the upgrade of a database made by an
// earlier release (DatabaseVersion.h); its end saves every live category.
#pragma once

#include "Common/COM/SelfCount.h"
#include "Common/ValMap.h"
#include "curator/interfaces/Sessions.h"

namespace curator {

class Curator;
class Session;

class SessionSet final : public ISessionSet {
 public:
  // The set reports its own lifetime.
  static constexpr bool kSingletonFactoryReports = false;

  // Reference count 0. Locks the server, becomes the current set and starts (Begin) with the
  // server object attached to SessionSetFactory.
  SessionSet();
  SessionSet(const SessionSet&) = delete;
  SessionSet& operator=(const SessionSet&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  // On a set whose last release has begun: answers 0 and counts nothing.
  ULONG AddRef() override;
  // The last release ends the set (End, saving the live categories, unlocking the server).
  ULONG Release() override;

  HRESULT OpenSession(LONG value, ISession** out) override;
  HRESULT ListSessions(ISessionEnum** out) override;

  // A session's last release.
  void RemoveSession(Session* session);
  int SessionCount() const { return sessions_.GetCount(); }
  bool HasScheduler() const;

  // Disconnects every session and then the set from their clients (the server's forced
  // shutdown). The set ends here when only its sessions held it.
  void DisconnectAll();

  // The last set made, until it ends; NULL when there is none.
  static SessionSet* Current();

 private:
  ~SessionSet();
  void Begin();

  Curator* server_;
  ValMap<Session*, BYTE> sessions_;  // no references held
  SelfCount refs_;
};

}  // namespace curator
