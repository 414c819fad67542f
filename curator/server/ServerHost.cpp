/*
 * Forwards a disconnect to the current session set, if any.
 */
#include "curator/server/ServerHost.h"

#include "curator/SessionSet.h"

void ServerHost::DisconnectSessions() {
  if (curator::SessionSet* set = curator::SessionSet::Current()) set->DisconnectAll();
}
