// The database folder made the administration's own while a backup, restoration, purge or
// destruction works on it: no client may hold a session, the server is stopped, and the database
// lock (Common/DatabaseLock.h) is held exclusively, so that no store opens the folder meanwhile.
//
//   // when the wizard opens:
//   if (!StopServerUnlessInUse("back up the database")) throw CancelException();
//   ...  // the user chooses
//   DatabaseHold hold("back up the database");  // when the work starts
//   RemoveLeftovers(databaseFolder);
#pragma once

#include <memory>
#include <string>

#include "platform/base/files.h"

// The check a wizard makes when it opens: when the record names a folder that does not look like
// a database (FolderChecks.h), the message that says so ("Unable to <action>.") and false, no
// server started; when a client holds a session, the notice that names the programs to close and
// false; otherwise the server, when one runs, is stopped (a commit point, then it ends) and true.
bool StopServerUnlessInUse(const std::string& action);

class DatabaseHold {
 public:
  // How long a store is waited for once it was asked to stop.
  static constexpr DWORD kShutdownWaitMs = 20000;

  // Takes the lock. While a store holds it, waits briefly for a server that is stopping; a server
  // that runs after that (one started since the wizard opened) is asked for its sessions again:
  // with a session, the in-use notice for `action` and CancelException; otherwise it is stopped
  // and waited for. CancelException, after the notice, when the lock stays held by another.
  explicit DatabaseHold(const std::string& action);

 private:
  std::unique_ptr<FileLock> lock_;
};

// What a crash left of the administration's work, removed under the hold: a restoration cut
// short with its copy ready is finished when the record names the folder, then the marked
// siblings of the database folder (Common/files/DatabaseSiblings.h) and the hidden copy of a
// backup cut short go. A sibling that holds what no database holds (FolderChecks.h) is left alone
// and reported.
void RemoveLeftovers(const std::string& databaseFolder);

// The hidden copy a backup is making, recorded (in the ObjectStores key) until it was given its
// name or removed, so that the next operation finds what a crash left of it.
void RecordBackupCopy(const std::string& copyFolder);
void ForgetBackupCopy();
