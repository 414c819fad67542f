/*
 * Makes a backup in a hidden folder beside its destination and gives it the chosen name as the
 * last step. BackUpDatabase checks the target, takes the hold, clears leftovers, checks the source
 * folder and then hands the copying, checking and renaming to MakeBackup. Failures on that path
 * travel as BackupFailure to one handler, which reports them, shows the message and throws
 * OperationFailed; refusals and cancellation pass that handler by. The hold must come before the
 * leftovers are removed and lasts until BackUpDatabase returns.
 */
#include "admin/shared/DatabaseBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/Directory.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/BackupProps.h"
#include "admin/shared/CopyList.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/DatabaseHold.h"
#include "admin/shared/Descriptor.h"
#include "admin/shared/FolderChecks.h"
#include "admin/shared/FolderMoves.h"
#include "admin/shared/OperationSteps.h"
#include "platform/base/messagebox.h"

namespace {

constexpr char kBackupAction[] = "back up the database";

// A backup that failed: the reason told and reported.
class BackupFailure {
 public:
  explicit BackupFailure(std::string reason) : reason(std::move(reason)) {}
  // Goes after a colon in the report and into the message shown, so it is worded as a clause
  // without a capital or full stop.
  std::string reason;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "\"<item>\" failed with the error \"<reason>\"".
std::string Told(const FirstFailure& failure) {
  return Quoted(failure.item) + " failed with the error " + Quoted(failure.reason);
}

// Writes the description into the copy as a new file and flushes it.
void WriteDescription(const std::string& copy, const std::string& text) {
  const std::string path = copy + "/" + kBackupPropsFile;
  // O_EXCL makes an entry already there under this name, even a link, fail the open instead of
  // being written over.
  Descriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) throw FileError();
  size_t done = 0;
  // One write may take only part of the text: if 600 of 1000 bytes go, the next call starts at
  // byte 600 with 400 left. An interrupted call is repeated.
  while (done < text.size()) {
    const ssize_t n = write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError();
    done += static_cast<size_t>(n);
  }
  if (fsync(fd.get()) != 0 || !fd.Close()) throw FileError();
}

// Copies the database into the hidden copy (made empty), checks it, describes it and gives it
// its name.
void MakeBackup(const std::string& database, const std::string& copy, const std::string& target,
                OperationWindow& window) {
  CopyList copies(database, copy);
  try {
    copies.AddTree();
  } catch (const FileError& e) {
    throw BackupFailure("the database folder could not be read (" + e.Describe() + ")");
  }
  // Built before the copying, because finished entries leave `copies`; a count above zero
  // afterwards is therefore the sign that the copying stopped early.
  ReadBackList check(copies);
  FirstFailure failure;
  ProcessList(copies, window, StopAtFirstFailure(window, "Backing up", &failure));
  if (copies.Count() > 0) throw BackupFailure("copying the file " + Told(failure));
  try {
    SyncFileSystemOf(copy);
  } catch (const FileError& e) {
    throw BackupFailure("the copy could not be flushed (" + e.Describe() + ")");
  }
  ProcessList(check, window, StopAtFirstFailure(window, "Reading back", &failure));
  if (check.Count() > 0) throw BackupFailure("reading back the file " + Told(failure));

  const std::string text =
      BackupPropsText(kDatabaseName, PrimaryDBDesc(), PrimaryDBGuid(), database);
  try {
    WriteDescription(copy, text);
  } catch (const FileError& e) {
    REPORT_FAILURE("Writing the backup props file failed;  the error was %s.", copy.c_str());
    throw BackupFailure("its description could not be written (" + e.Describe() + ")");
  }
  try {
    // The copy's entries, the new description among them, are flushed before the rename, so that
    // the final name does not reach the disk ahead of them.
    SyncFolder(copy);
    RenameNoReplace(copy, target);
    SyncFolder(ParentOf(target));
  } catch (const FileError& e) {
    throw BackupFailure("it could not be given its name (" + e.Describe() + ")");
  }
}

}  // namespace

std::string ProposedBackupName(uint32_t seconds) {
  char text[64];
  // The text stays well within the buffer, as the number takes at most eight digits; 255 seconds
  // gives "Category database backed up ff".
  std::snprintf(text, sizeof text, "%s backed up %x", kDatabaseFolderName, seconds);
  return DOSPathString(text).ValidizeAsName('_').Text();
}

std::string BackupCopyFolder(const std::string& parent, const std::string& name) {
  // For the name "May" this is ".May~backup-copy" in the same parent, so the final step is a plain
  // rename within one folder.
  return DOSPathString(parent).Combined("." + name + "~backup-copy").Text();
}

std::string WhyNotABackupTarget(const std::string& parent, const std::string& name) {
  std::string target;
  try {
    target = Directory(parent).PathForFile(name);
  } catch (const CException&) {
    return kStrBackupNameInvalid;
  }
  struct stat st {};
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return ErrorAndMessage::FormatString(kStrBackupParentMissing, parent.c_str());
  // lstat does not follow links, so even a link that leads nowhere counts as a taken name.
  if (lstat(target.c_str(), &st) == 0)
    return ErrorAndMessage::FormatString(kStrBackupNameTaken, name.c_str());
  if (access(parent.c_str(), W_OK) != 0) return kStrNotWritable;
  try {
    if (PrimaryDBPathRegExists() && FoldersNest(target, PrimaryDBPath().Text()))
      return kStrFoldersNest;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
  return std::string();
}

void BackUpDatabase(const std::string& parent, const std::string& name, OperationWindow& window) {
  std::string refused = WhyNotABackupTarget(parent, name);
  if (!refused.empty()) {
    window.ShowMessage(refused, MB_ICONEXCLAMATION);
    throw OperationRefused();
  }
  DatabaseHold hold(kBackupAction);
  const std::string database = PrimaryDBPath().Text();
  RemoveLeftovers(database);
  // Only what holds a database is copied (never a folder of the user's that the record names).
  const std::string why = WhyNotADatabaseFolder(database);
  if (!why.empty()) {
    REPORT_FAILURE("\"%s\" is not backed up: %s.", database.c_str(), why.c_str());
    window.ShowMessage(
        ErrorAndMessage::FormatString(kStrNotADatabaseFolder, database.c_str(), why.c_str()),
        MB_ICONEXCLAMATION);
    throw OperationFailed();
  }
  const std::string target = Directory(parent).PathForFile(name);
  const std::string copy = BackupCopyFolder(parent, name);
  window.SetOutputState(kBackupCopying);
  try {
    // Checked again because taking the hold can wait for a server to stop, and the target may have
    // changed since the first check.
    refused = WhyNotABackupTarget(parent, name);
    if (!refused.empty()) {
      window.ShowMessage(refused, MB_ICONEXCLAMATION);
      throw OperationRefused();
    }
    struct stat st {};
    // Looked for before the path is recorded: the next operation removes what the record names,
    // which must not be a folder this backup did not make.
    if (lstat(copy.c_str(), &st) == 0)
      throw BackupFailure("the folder " + Quoted(copy) + " is in the way");
    // Recorded before the folder is made, so a crash between the two leaves only a record of a
    // missing folder, which RemoveLeftovers copes with, and not an unrecorded folder.
    RecordBackupCopy(copy);
    if (mkdir(copy.c_str(), 0700) != 0) {
      // Captured first, since ForgetBackupCopy makes calls of its own that could overwrite the
      // system's error code.
      const FileError error;
      ForgetBackupCopy();
      throw BackupFailure(error.Code() == static_cast<DWORD>(ERROR_ALREADY_EXISTS)
                              ? "the folder " + Quoted(copy) + " is in the way"
                              : "its folder could not be made (" + error.Describe() + ")");
    }
    // The copy is this backup's own from here: removed when the backup fails.
    try {
      MakeBackup(database, copy, target, window);
    } catch (...) {
      try {
        DOSPathString(copy).DeleteTree();
      } catch (const CException& e) {
        REPORT_EXCEPTION(e);
      }
      ForgetBackupCopy();
      throw;
    }
    ForgetBackupCopy();
  } catch (const BackupFailure& failure) {
    REPORT_FAILURE("The backup into \"%s\" failed: %s.", target.c_str(), failure.reason.c_str());
    window.ShowMessage(ErrorAndMessage::FormatString(kStrBackupFailed, failure.reason.c_str()),
                       MB_ICONEXCLAMATION);
    throw OperationFailed();
  }
  // The backup is complete by now, so a failure to record its path is only reported and the window
  // still reaches kBackupDone.
  try {
    SetLastBackupPath(target);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
  window.SetOutputState(kBackupDone);
}
