// Restoring the database from a backup folder. The backup is copied (without its description)
// into a marked sibling of the database folder (Common/files/DatabaseSiblings.h), flushed, read
// back against the backup and renamed ready; only then is it swapped in, in one step where the
// file system can exchange two folders (else by two renames, a crash between which the record's
// readers finish), and the database it replaced is removed after the swap was flushed. So the
// database path holds the whole old or the whole new database at every moment; a failed copy, a
// backup that vanished or a Cancel leave the database as it was. With no database, the clippings
// folder and then the record, with the backup's id, are written before the copy is begun (and put
// back as they were when the restoration does not complete), and the ready copy renamed into
// place; whoever next reads the record finishes a restoration cut short once its copy was ready,
// and finds the clippings folder recorded. An operation removes only the folders it made itself:
// a folder in the way of the copy's names is refused.
#pragma once

#include <string>

#include "admin/shared/OperationWindow.h"
#include "platform/base/guid.h"

// The restoration wizard's states that a restoration moves through.
inline constexpr int kRestoreRemoving = 2;
inline constexpr int kRestoreCopying = 7;
inline constexpr int kRestoreDone = 8;

// Why the folder cannot be restored, as the message to show: not a backup, the database folder
// itself or nesting with it, a description that cannot be opened or read, another format
// version, an id that is no GUID or GUID_NULL. Empty, with *id the backup's database id, when it
// can.
std::string CheckChosenBackup(const std::string& folder, GUID* id);

struct RestoreRequest {
  std::string backupFolder;
  GUID backupId{};
  // Where the database is made when the record names no folder.
  std::string newDatabaseFolder;
  // Made and recorded as the folder of web clippings when a database is made, before the database
  // is; empty for the default one (admin/shared/DatabaseFolders.h).
  std::string clippingsFolder;
  // The description recorded for a database that is made.
  std::string description;
};

// The folder a restoration acts on: the one the record names, or newDatabaseFolder when the record
// names none.
std::string RestoredDatabaseFolder(const std::string& newDatabaseFolder);

// Restores the database from the backup: over the database the record names (the record stays
// as it is), or into a new database with the backup's id. Under the database hold, the leftovers
// of earlier crashes removed first. The window goes through kRestoreCopying, kRestoreRemoving
// (over a database) and kRestoreDone, and may cancel while the copy is made. Throws
// CancelException (in use after the notice, or cancelled: nothing changed), OperationRefused
// (the backup, the database folder or a folder in the way of the work's refused before the copy
// began, after its message),
// OperationFailed (after its message: nothing changed).
void RestoreDatabase(const RestoreRequest& request, OperationWindow& window);
