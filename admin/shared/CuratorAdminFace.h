// CuratorAdminFace: the face on the database server that an administration operation uses before
// it needs the database files to itself: whether any client holds a session, and the notice that
// names the programs to close. The server is started only for a database that is there and
// looks like one (FolderChecks.h).
//
//   CuratorAdminFace server;
//   if (!server.HasNoSessions()) {
//     server.ReportInUse("back up the database");
//     return S_FALSE;
//   }
//   server.ForceShutdown();
//   ...  // the database files are the caller's from here (after taking the database lock)
#pragma once

#include <string>

#include "Common/COM/FaceQI.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/Sessions.h"

class CuratorAdminFace {
 public:
  // Holds nothing yet.
  CuratorAdminFace() = default;

  // True, and no server is started, when the record names no folder that exists, or one that
  // does not look like a database (which the operations refuse). Otherwise the
  // server (started when none runs): false when it cannot be had, else true exactly when its
  // session set lists no session. A failure to list is reported and gives false.
  bool HasNoSessions();
  // Shows the notice (MB_ICONSTOP, captioned "Unable to <action>.") that lists the names of the
  // open sessions, each name once, and asks to close them; without a server, or when the sessions
  // cannot be listed, the notice that the database is not accessible. `action` is an infinitive
  // phrase ("back up the database"). The names are escaped.
  void ReportInUse(const std::string& action);

  // Stops the server the face holds (ICuratorAdmin::ForceShutdown: a commit point, then the
  // server ends) and lets it go. Nothing without a server; a failure is reported. Whether the
  // server said it stopped.
  bool ForceShutdown();

  // The server object, once HasNoSessions or ReportInUse found a database.
  FaceQI<ICurator> curator;

 private:
  // The server object when the database is there; whether it is held.
  bool Connect();
  // The open sessions, or NULL (reported) when they cannot be listed.
  FaceQI<ISessionEnum> ListSessions();
};
