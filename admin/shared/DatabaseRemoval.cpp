#include "admin/shared/DatabaseRemoval.h"

#include <sys/stat.h>

#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DatabaseSiblings.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseHold.h"
#include "admin/shared/FolderChecks.h"
#include "admin/shared/FolderMoves.h"
#include "admin/shared/OperationSteps.h"
#include "admin/shared/PurgeList.h"
#include "platform/base/messagebox.h"

namespace {

constexpr char kRemovalAction[] = "destroy the database";

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

[[noreturn]] void Refuse(OperationWindow& window, const std::string& reason) {
  REPORT_FAILURE("The database was not removed: %s.", reason.c_str());
  window.ShowMessage(ErrorAndMessage::FormatString(kStrRemoveFailed, reason.c_str()),
                     MB_ICONEXCLAMATION);
  throw OperationFailed();
}

// The record's folder, moved aside; the folder aside (empty when the record names no folder).
// OperationFailed when it does not look like a database or cannot be moved.
std::string MoveAside(OperationWindow& window) {
  const std::string folder = PrimaryDBPathRegExists() ? PrimaryDBPath().Text() : std::string();
  RemoveLeftovers(folder);
  if (folder.empty() || !Exists(folder)) return std::string();
  const std::string why = WhyNotADatabaseFolder(folder);
  if (!why.empty()) {
    REPORT_FAILURE("\"%s\" is not removed: %s.", folder.c_str(), why.c_str());
    window.ShowMessage(
        ErrorAndMessage::FormatString(kStrNotADatabaseFolder, folder.c_str(), why.c_str()),
        MB_ICONEXCLAMATION);
    throw OperationFailed();
  }
  const std::string aside = MarkedSibling(folder, SiblingMark::kRemoving);
  // A folder under that name is not this removal's to replace (the leftovers of ours went).
  if (Exists(aside)) Refuse(window, "the folder \"" + aside + "\" is in the way");
  try {
    RenameNoReplace(folder, aside);
    SyncFolder(ParentOf(folder));
  } catch (const FileError& e) {
    if (Exists(aside) && !Exists(folder)) return aside;  // moved; only the flush failed
    Refuse(window, "its folder could not be moved aside (" + e.Describe() + ")");
  }
  return aside;
}

// The whole removal; the record dropped once the folder aside is gone when `destroy`. Until then
// the record names the folder, by which the next operation finds what a crash left aside.
void Remove(OperationWindow& window, bool destroy, bool alsoBackupAndClippings) {
  DatabaseHold hold(kRemovalAction);
  const std::string aside = MoveAside(window);
  if (PrimaryDBRegExists()) {
    // The record written again as it is, in one write: every process that found the folder looks
    // for it afresh, and the record keeps its Path whenever the write is cut short.
    OpenPrimaryDBKey(KEY_ALL_ACCESS).Flush();
  }
  RemoveFolderWithRetries(aside, window, kPurgeRemoving);
  if (destroy) DeletePrimaryDBRecord(alsoBackupAndClippings);
  window.SetOutputState(kPurgeDone);
}

}  // namespace

void RemoveFolderWithRetries(const std::string& folder, OperationWindow& window,
                             int removingState) {
  window.SetOutputState(removingState);
  const ItemStep step = SkipWhatCannotBeRemoved(window);
  for (;;) {
    if (folder.empty() || !Exists(folder)) return;
    PurgeList list;
    try {
      list.AddFolder(folder);
    } catch (const DirectoryMissingError&) {
      return;
    }
    ProcessList(list, window, step);
    if (list.Count() == 0 && !Exists(folder)) return;
    if (list.Count() == 0) {
      // Everything listed went, yet the folder stays (a folder that cannot be read or removed).
      REPORT_FAILURE("\"%s\" could not be removed whole.", folder.c_str());
      list.Append(Ptr<FileEntry>(new FileEntry(folder)));
    }
    if (!window.AskRetry(kStrRemovalFailed, list)) throw CancelException();
  }
}

void PurgeDatabase(OperationWindow& window) { Remove(window, false, false); }

void DestroyDatabase(bool alsoBackupAndClippings, OperationWindow& window) {
  Remove(window, true, alsoBackupAndClippings);
}
