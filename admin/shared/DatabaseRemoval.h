// Purging and destroying the database. The database folder is first renamed aside (a marked
// sibling, Common/files/DatabaseSiblings.h) and the rename flushed, so that from then on its path
// holds no database whatever happens; then the folder aside is deleted file by file, and what the
// system refuses to delete is offered for a retry. A crash leaves the folder aside for the next
// operation to remove. Only a folder that looks like a database (FolderChecks.h) is touched.
#pragma once

#include <string>

#include "admin/shared/OperationWindow.h"

// The removal wizard's states that a purge moves through.
inline constexpr int kPurgeRemoving = 2;
inline constexpr int kPurgeDone = 4;

// Purge: the database folder the record names is removed; the record stays (and is written
// again as it is, in one write, so that every process that found the folder looks for it
// afresh). Under the database hold, with the leftovers of earlier crashes removed first. The
// window goes through kPurgeRemoving and kPurgeDone. Throws CancelException (the database in use,
// after the notice; or the retry list cancelled), OperationFailed (a folder that does not look
// like a database, cannot be moved aside, or whose name aside is taken: nothing was changed),
// RegKeyError.
void PurgeDatabase(OperationWindow& window);

// Destroy: as Purge, with the record removed once the folder is gone (and, with
// alsoBackupAndClippings, the Web clippings key and "Last backup"), then the keys left empty; the
// retry list cancelled keeps the record.
void DestroyDatabase(bool alsoBackupAndClippings, OperationWindow& window);

// Deletes the folder through PurgeLists in `removingState`: each pass deletes what it can; when
// files are left the window is asked (string 1) whether to try again, and CancelException ends
// it when it says no. A folder that is not there is nothing to do.
void RemoveFolderWithRetries(const std::string& folder, OperationWindow& window, int removingState);
