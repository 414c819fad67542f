#include "admin/shared/DatabaseRestore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>

#include "Common/COM/guid.h"
#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/DatabaseSiblings.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/BackupProps.h"
#include "admin/shared/CopyList.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/DatabaseHold.h"
#include "admin/shared/DatabaseRemoval.h"
#include "admin/shared/FolderChecks.h"
#include "admin/shared/FolderMoves.h"
#include "admin/shared/OperationSteps.h"
#include "platform/base/messagebox.h"
#include "platform/base/unicode.h"

namespace {

constexpr char kRestoreAction[] = "restore the database";

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// A restoration refused or failed before anything changed: the message to show.
class RestoreRefusal {
 public:
  explicit RestoreRefusal(std::string message) : message(std::move(message)) {}
  std::string message;
};

RestoreRefusal Failure(const std::string& reason) {
  REPORT_FAILURE("The restoration failed: %s.", reason.c_str());
  return RestoreRefusal(ErrorAndMessage::FormatString(kStrRestoreFailed, reason.c_str()));
}

void RemoveQuietly(const std::string& folder) {
  try {
    DOSPathString(folder).DeleteTree();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
}

// Flushes the names of the folder that holds the path after a rename; a failure is only reported
// (the rename is done, and whoever reads the folder sees it).
void SyncParentOf(const std::string& path) {
  try {
    SyncFolder(ParentOf(path));
  } catch (const FileError& e) {
    REPORT_EXCEPTION(e);
  }
}

// The backup copied into `copy` (made empty), flushed, checked and renamed `ready`.
void MakeReadyCopy(const std::string& backup, const std::string& copy, const std::string& ready,
                   OperationWindow& window) {
  RestoreList copies(backup, copy);
  try {
    copies.AddTree();
  } catch (const FileError& e) {
    throw Failure("the backup could not be read (" + e.Describe() + ")");
  }
  ReadBackList check(copies);
  FirstFailure failure;
  ProcessList(copies, window, StopAtFirstFailure(window, "Restoring", &failure));
  if (copies.Count() > 0)
    throw RestoreRefusal(ErrorAndMessage::FormatString(kStrRestoreCopyFailed, failure.item.c_str(),
                                                       failure.reason.c_str()));
  try {
    SyncFileSystemOf(copy);
  } catch (const FileError& e) {
    throw Failure("the copy could not be flushed (" + e.Describe() + ")");
  }
  ProcessList(check, window, StopAtFirstFailure(window, "Reading back", &failure));
  if (check.Count() > 0)
    throw Failure("reading back the file \"" + failure.item + "\" failed with the error \"" +
                  failure.reason + "\"");
  try {
    SyncFolder(copy);
    RenameNoReplace(copy, ready);
  } catch (const FileError& e) {
    throw Failure("the copy could not be made ready (" + e.Describe() + ")");
  }
  SyncParentOf(ready);
}

// Makes the copy's folder, which is this restoration's own from then on.
void MakeCopyFolder(const std::string& copy) {
  if (mkdir(copy.c_str(), 0700) == 0) return;
  const FileError error;
  if (error.Code() == static_cast<DWORD>(ERROR_ALREADY_EXISTS))
    throw Failure("the folder \"" + copy + "\" is in the way");
  throw Failure("its folder could not be made (" + error.Describe() + ")");
}

// Swaps the ready copy in for the database; the path of the database it replaced.
std::string SwapIn(const std::string& ready, const std::string& database) {
  if (ExchangeFolders(ready, database)) return ready;
  const std::string replaced = MarkedSibling(database, SiblingMark::kReplaced);
  RenameNoReplace(database, replaced);
  try {
    RenameNoReplace(ready, database);
  } catch (const FileError&) {
    RenameNoReplace(replaced, database);
    throw;
  }
  return replaced;
}

// The folder a new database goes into, emptied of an empty folder in the way, its parent made.
void PrepareNewFolder(const std::string& database) {
  if (Exists(database)) {
    struct stat st {};
    if (lstat(database.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !DOSPathString(database).IsEmptyFolder() || rmdir(database.c_str()) != 0)
      throw RestoreRefusal(
          ErrorAndMessage::FormatString(kStrDatabaseFolderTaken, database.c_str()));
  }
  try {
    DOSPathString(ParentOf(database)).EnsureExists();
  } catch (const DirectoryCreateError& e) {
    throw RestoreRefusal(ErrorAndMessage::FormatString(kStrDatabaseFolderNotMade, e.Path().c_str(),
                                                       e.Describe().c_str()));
  }
}

// The record as it was before a restoration into no database wrote its own: the database's and
// the clippings folder's; put back when that restoration does not complete.
class RecordBefore {
 public:
  RecordBefore() : existed_(PrimaryDBRegExists()), clippingsExisted_(WebClippingsRegExists()) {
    if (existed_) {
      RegistryKey record = OpenPrimaryDBKey(KEY_READ);
      for (auto& [name, value] : values_)
        if (record.HasValue(name)) value = record.GetString(name);
    }
    if (clippingsExisted_) {
      RegistryKey clippings = OpenWebClippingsKey();
      if (clippings.HasValue("Path")) clippingsPath_ = clippings.GetString("Path");
    }
  }

  // The clippings folder made by the restoration, removed again when it is still empty.
  void MadeClippingsFolder(const std::string& folder) { madeClippings_ = folder; }

  void PutBack() const {
    try {
      // The clippings first, so that removing a record that was not there leaves no empty key
      // behind. No ready copy is there by now: meanwhile the record names no database.
      if (!clippingsExisted_) {
        RegistryKey stores = ObjectStoresKey();
        if (stores.KeyExists("Web clippings")) stores.DeleteKeyTree("Web clippings");
      } else if (clippingsPath_) {
        SetWebClippingsPath(*clippingsPath_);
      } else {
        RegistryKey clippings;
        clippings.Open(OpenObjectStoresKey(), "Web clippings", KEY_ALL_ACCESS);
        clippings.DeleteValue("Path");
      }
      if (!existed_) {
        DeletePrimaryDBRecord(false);
      } else {
        RegistryKey record = PrimaryDBKey(KEY_ALL_ACCESS);
        for (const auto& [name, value] : values_) {
          if (value)
            record.SetString(name, *value);
          else
            record.DeleteValue(name);
        }
      }
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    }
    if (!madeClippings_.empty()) rmdir(madeClippings_.c_str());
  }

 private:
  bool existed_;
  bool clippingsExisted_;
  std::pair<const char*, std::optional<std::string>> values_[3] = {
      {"GUID", std::nullopt}, {"Desc", std::nullopt}, {"Path", std::nullopt}};
  std::optional<std::string> clippingsPath_;
  std::string madeClippings_;
};

// Records the new database: its clippings folder (made when missing) first, then the record, so
// that a record that names the folder always comes with its clippings folder, whoever finishes
// the restoration. Failure (reported) after putting back what was written.
void RecordNewDatabase(const RestoreRequest& request, const std::string& database,
                       RecordBefore& before) {
  const std::string clippings = request.clippingsFolder.empty()
                                    ? ClippingsFolderIn(DefaultClippingsParent()).Text()
                                    : request.clippingsFolder;
  try {
    if (!Exists(clippings)) {
      DOSPathString(clippings).EnsureExists();
      before.MadeClippingsFolder(clippings);
    }
    SetWebClippingsPath(clippings);
    WritePrimaryDBRecord(request.backupId, request.description, database);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    before.PutBack();
    throw Failure("the database and its clippings folder could not be recorded");
  }
}

}  // namespace

std::string CheckChosenBackup(const std::string& folder, GUID* id) {
  try {
    if (PrimaryDBPathRegExists()) {
      const std::string database = PrimaryDBPath().Text();
      if (ResolvedPath(folder) == ResolvedPath(database)) return kStrIsDatabaseFolder;
      if (FoldersNest(folder, database)) return kStrFoldersNest;
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
  if (!Exists(folder)) return kStrBackupFolderMissing;
  if (!WhyNotABackupFolder(folder).empty()) return kStrNotABackup;
  XMLPropList props(kBackupPropsRoot);
  try {
    ReadBackupProps(folder, props);
  } catch (const ParseError&) {
    return kStrBackupPropsUnrecognizable;
  } catch (const CException&) {
    return kStrBackupPropsUnopenable;
  }
  if (PropValue(props, "props-version") != kBackupPropsVersion) return kStrBackupVersionUnreadable;
  GUID backupId = GUID_NULL;
  const std::u16string idText = Utf8ToUtf16(PropValue(props, "database-ID"));
  if (FAILED(CLSIDFromString(idText.c_str(), &backupId)) || backupId == GUID_NULL)
    return kStrBackupPropsUnrecognizable;
  if (id) *id = backupId;
  return std::string();
}

std::string RestoredDatabaseFolder(const std::string& newDatabaseFolder) {
  if (PrimaryDBPathRegExists() && !PrimaryDBPath().IsEmpty()) return PrimaryDBPath().Text();
  return newDatabaseFolder;
}

void RestoreDatabase(const RestoreRequest& request, OperationWindow& window) {
  DatabaseHold hold(kRestoreAction);
  const std::string database = RestoredDatabaseFolder(request.newDatabaseFolder);
  RemoveLeftovers(database);
  const bool existing = PrimaryDBPathExists();
  const std::string copy = MarkedSibling(database, SiblingMark::kRestoreCopy);
  const std::string ready = MarkedSibling(database, SiblingMark::kRestoreReady);
  bool started = false;
  try {
    if (!Exists(request.backupFolder)) throw RestoreRefusal(kStrBackupFolderMissing);
    if (!WhyNotABackupFolder(request.backupFolder).empty()) throw RestoreRefusal(kStrNotABackup);
    if (FoldersNest(request.backupFolder, database)) throw RestoreRefusal(kStrFoldersNest);
    if (existing) {
      const std::string why = WhyNotADatabaseFolder(database);
      if (!why.empty())
        throw RestoreRefusal(
            ErrorAndMessage::FormatString(kStrNotADatabaseFolder, database.c_str(), why.c_str()));
    }
    // What is left under the names of the work's folders is not ours (ours went above).
    for (const std::string& sibling : MarkedSiblings(database))
      if (Exists(sibling)) throw Failure("the folder \"" + sibling + "\" is in the way");
    if (!existing) PrepareNewFolder(database);
    started = true;
    window.SetOutputState(kRestoreCopying);
    // Without a database the record names the folder before a ready copy exists, so that whoever
    // next reads the record finishes a restoration cut short once its copy was ready.
    std::optional<RecordBefore> before;
    if (!existing) {
      before.emplace();
      RecordNewDatabase(request, database, *before);
    }
    try {
      MakeCopyFolder(copy);
      try {
        MakeReadyCopy(request.backupFolder, copy, ready, window);
      } catch (...) {
        // Both are this restoration's: none was there before it.
        RemoveQuietly(copy);
        RemoveQuietly(ready);
        throw;
      }
    } catch (...) {
      if (before) before->PutBack();
      throw;
    }
    std::string replaced;
    try {
      if (existing)
        replaced = SwapIn(ready, database);
      else
        RenameNoReplace(ready, database);
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
      // The ready copy stays only when it is to stand in for a database no longer in its place.
      if (Exists(database) || !existing) RemoveQuietly(ready);
      if (before) before->PutBack();
      throw Failure("the restored copy could not be put in place");
    }
    SyncParentOf(database);
    if (!replaced.empty()) {
      const std::string removing = MarkedSibling(database, SiblingMark::kRemoving);
      try {
        RenameNoReplace(replaced, removing);
        SyncFolder(ParentOf(database));
        RemoveFolderWithRetries(removing, window, kRestoreRemoving);
      } catch (const CException& e) {
        // The restored database is in place; what is left of the old one goes next time.
        REPORT_EXCEPTION(e);
      }
    }
  } catch (const RestoreRefusal& refusal) {
    window.ShowMessage(refusal.message, MB_ICONEXCLAMATION);
    if (!started) throw OperationRefused();
    throw OperationFailed();
  }
  window.SetOutputState(kRestoreDone);
}
