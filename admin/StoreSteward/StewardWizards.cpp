// The wizards of SimpleStoreSteward: creation, population, backup, restoration, purge and
// destruction, each in its wizard on the caller's thread. A wizard needs a caller with windows
// and runs only when no other wizard of the user does; otherwise the method answers S_FALSE and
// says why in the log. While the work runs, Cancel and the close box do not end a wizard: they
// cancel the copy of a backup or a restoration, and nothing else. No exception leaves a method.
#include <sys/stat.h>

#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "admin/StoreSteward/SimpleStoreSteward.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/DatabaseRemoval.h"
#include "admin/shared/DatabaseRestore.h"
#include "admin/shared/HtmlMsgBoxWrapper.h"
#include "admin/shared/Population.h"
#include "admin/shared/WizardLock.h"
#include "admin/ui/BackupDlg.h"
#include "admin/ui/CreateAndPopDlg.h"
#include "admin/ui/PurgeAndDestroyDlg.h"
#include "admin/ui/RestoreDlg.h"
#include "platform/base/messagebox.h"
#include "platform/ui/ui_application.h"

namespace {

// Whether a wizard may run, reported when not.
bool WizardMayRun(const WizardLock& lock, const char* what) {
  // The thread is checked before the lock, so a caller without windows gets that reason even when
  // another wizard runs as well.
  if (!IsUiThread()) {
    REPORT_FAILURE("The wizard for %s needs windows;  this program shows none.", what);
    return false;
  }
  if (!lock.Held()) {
    REPORT_FAILURE("The wizard for %s does not start:  another wizard of the database runs.", what);
    return false;
  }
  return true;
}

// A folder the creation would fill although it holds something already.
bool IsTaken(const DOSPathString& folder) {
  // lstat does not follow a symbolic link, so a link counts as taken even when it leads to an
  // empty folder. An absent path and an empty folder are free; a plain file, or a folder with one
  // entry, is taken.
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode) || !folder.IsEmptyFolder();
}

void Tell(const std::string& text, const char* caption, UINT style) {
  HtmlMsgBoxWrapper::Show(text.c_str(), caption, style, "");
}

// The box of an unexpected failure: string 22 with what was being done.
void TellUndescribed(const char* doing, const char* caption) {
  Tell(ErrorAndMessage::FormatString(kStrUndescribedError, doing), caption, MB_ICONEXCLAMATION);
}

constexpr char kCreationCaption[] = "Category Database Creation and Initialization";

}  // namespace

// Asks for a folder until a free one is chosen, then creates the database there. S_OK means the
// work ran through, S_FALSE that the wizard did not start, was cancelled or could not make a
// folder, and E_UNEXPECTED any other failure.
HRESULT SimpleStoreSteward::CreateWithDlg() {
  // Declared outside the try, so it lives until the method returns and still covers the message
  // boxes of the handlers.
  WizardLock lock;
  if (!WizardMayRun(lock, "database creation")) return S_FALSE;
  try {
    CreateAndPopDlg dialog;
    // These defaults replace whatever SetName and SetDescription left in the record, and
    // CreateDatabase receives them with it.
    record_.name = kDatabaseName;
    record_.description = kDatabaseDescription;
    dialog.CreateModeless();
    dialog.SetState(CreateAndPopDlg::kBeforeCreation);
    DOSPathString folder;
    for (;;) {
      // CancelException is thrown here, when the user leaves before the work starts;
      // CancelledException comes out of the work itself. They stay apart because only the second
      // is told in a box.
      if (dialog.RunModalLoop() != IDOK) throw CancelException();
      folder = dialog.GetDatabaseFolder();
      if (!IsTaken(folder)) break;
      // The dialog stays open behind the message, and the next pass reads the folder afresh.
      dialog.ShowMessageBox(ErrorAndMessage::FormatString(kStrDatabaseFolderTaken, folder.c_str()),
                            MB_ICONEXCLAMATION);
    }
    dialog.Working(true);
    CreateDatabase(record_, folder, dialog.GetClippingsFolder(), dialog);
    // A second loop keeps the finished wizard up until the user dismisses it. Its result is
    // ignored, since the work is done whichever button ends it.
    dialog.RunModalLoop();
    return S_OK;
  } catch (const CancelException&) {
    REPORT_TRACE("The user cancelled population of the database.");
    return S_FALSE;
  } catch (const CancelledException&) {
    Tell(kStrCreationCancelled, kCreationCaption, MB_ICONINFORMATION);
    return S_FALSE;
  } catch (const DirectoryCreateError& e) {
    Tell(ErrorAndMessage::FormatString(kStrCreationFolderFailed, e.Describe().c_str()),
         kCreationCaption, MB_ICONINFORMATION);
    return S_FALSE;
  } catch (const RecordWriteError&) {
    // The record's writer has told why; nothing was populated.
    TellUndescribed("database creation", kCreationCaption);
  } catch (const CException& e) {
    // Handlers are tried from the top, so the specific types stand above CException: one that
    // derives from it must still reach its own handler.
    REPORT_EXCEPTION(e);
    TellUndescribed("database creation", kCreationCaption);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught prompting or creating the database directory.");
    TellUndescribed("database creation", kCreationCaption);
  }
  // Reached only from the handlers that do not return, after the user has been told.
  return E_UNEXPECTED;
}

HRESULT SimpleStoreSteward::PopulateWithDlg() {
  WizardLock lock;
  if (!WizardMayRun(lock, "database population")) return S_FALSE;
  try {
    CreateAndPopDlg dialog;
    dialog.CreateModeless();
    // Enters the creation dialog at its later state, so no folder is asked for and one answer is
    // enough.
    dialog.SetState(CreateAndPopDlg::kCreated);
    if (dialog.RunModalLoop() != IDOK) throw CancelException();
    dialog.Working(true);
    Populate(dialog);
    dialog.RunModalLoop();
    return S_OK;
  } catch (const CancelException&) {
    REPORT_TRACE("The user cancelled population of the database.");
    return S_FALSE;
  } catch (const FileCreationError&) {
    REPORT_FAILURE("The population-incomplete flag could not be created");
  } catch (const DirectoryError& e) {
    REPORT_FAILURE(kStrPopulationDirectoryError, e.Describe().c_str());
  } catch (const CException& e) {
    e.ReportError();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught populating the database.");
  }
  return E_UNEXPECTED;
}

HRESULT SimpleStoreSteward::Backup() {
  WizardLock lock;
  if (!WizardMayRun(lock, "backing up the database")) return S_FALSE;
  // Checked before any dialog exists: without a registered primary database the caller gets
  // S_FALSE and the user sees no window.
  if (!PrimaryDBRegExists()) {
    REPORT_FAILURE("Failed \"PrimaryDBRegExists()\".");
    return S_FALSE;
  }
  try {
    BackupDlg dialog;
    dialog.CreateModeless();
    dialog.SetState(BackupDlg::kBefore);
    // Only OperationRefused leads to another pass. Any other exception passes the inner try, ends
    // the wizard and is sorted by the outer handlers.
    for (;;) {
      if (dialog.RunModalLoop() != IDOK) throw CancelException();
      dialog.Working(true);
      try {
        // Place and name are read from the dialog on every pass, so a retry uses what the user has
        // changed since the refusal.
        BackUpDatabase(dialog.parentFolder, dialog.BackupName(), dialog);
        break;
      } catch (const OperationRefused&) {
        dialog.Working(false);
        dialog.SetState(BackupDlg::kBefore);  // another name or place
      }
    }
    dialog.RunModalLoop();
    return S_OK;
  } catch (const CancelException&) {
    REPORT_TRACE("The user cancelled a backup of the database.");
    return S_FALSE;
  } catch (const CancelledException&) {
    // The backup was stopped during the work; this gets the same trace and answer as leaving
    // before it.
    REPORT_TRACE("The user cancelled a backup of the database.");
    return S_FALSE;
  } catch (const OperationFailed&) {
    // Told already.
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    e.ReportError();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught backing up the database.");
    TellUndescribed("backing up the database", "Category Database Backup");
  }
  return E_UNEXPECTED;
}

HRESULT SimpleStoreSteward::Restore() {
  WizardLock lock;
  if (!WizardMayRun(lock, "restoring the database")) return S_FALSE;
  try {
    RestoreDlg dialog;
    dialog.CreateModeless();
    for (;;) {
      // Asked again on each pass, so the dialog shows whether a database exists now, not when the
      // wizard opened.
      dialog.SetState(PrimaryDBPathExists() ? RestoreDlg::kDatabaseExists
                                            : RestoreDlg::kNoDatabase);
      if (dialog.RunModalLoop() != IDOK) throw CancelException();
      RestoreRequest request;
      request.backupFolder = dialog.backupFolder;
      // Returns the reason for a refusal, or an empty string when the backup will do, and takes
      // the address of the id that the request carries on. It runs before Working(true), so the
      // continue below has no working state to undo.
      const std::string refused = CheckChosenBackup(request.backupFolder, &request.backupId);
      if (!refused.empty()) {
        dialog.ShowMessageBox(refused, MB_ICONEXCLAMATION);
        continue;
      }
      request.newDatabaseFolder = dialog.GetNewDatabaseFolder();
      request.clippingsFolder = dialog.GetClippingsFolder();
      // The description comes from this steward, not from the dialog or the backup: without an
      // earlier SetDescription or CreateWithDlg it is the one the record began with.
      request.description = record_.description;
      dialog.Working(true);
      try {
        RestoreDatabase(request, dialog);
        dialog.Working(false);
        break;
      } catch (const OperationRefused&) {
        // The request is built anew on the next pass, so nothing of the refused one is carried
        // over.
        dialog.Working(false);  // another choice
      }
    }
    dialog.RunModalLoop();
    return S_OK;
  } catch (const CancelException&) {
    REPORT_TRACE("The user cancelled restoration of the database.");
    return S_FALSE;
  } catch (const OperationFailed&) {
    // Told already.
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught restoring the database.");
  }
  return E_UNEXPECTED;
}

HRESULT SimpleStoreSteward::Purge() { return RunRemoval(false); }

HRESULT SimpleStoreSteward::Destroy() { return RunRemoval(true); }

// Purge and Destroy share the lock, the dialog and the handlers; the flag picks the texts, the
// first state and the work. The user confirms once, and no failure leads back to the question.
HRESULT SimpleStoreSteward::RunRemoval(bool destroying) {
  WizardLock lock;
  if (!WizardMayRun(lock, destroying ? "destroying the database" : "purging the database"))
    return S_FALSE;
  try {
    PurgeAndDestroyDlg dialog(destroying);
    dialog.CreateModeless();
    // Destroying with the path missing gives kFolderGone, and with the path present kFilesPresent.
    // Purging gives kFilesPresent without looking at the path, because && stops at the false flag.
    dialog.SetState(destroying && !PrimaryDBPathExists() ? PurgeAndDestroyDlg::kFolderGone
                                                         : PurgeAndDestroyDlg::kFilesPresent);
    if (dialog.RunModalLoop() != IDOK) throw CancelException();
    dialog.Working(true);
    // The choice about backup and clippings is read only for a destruction; a purge takes no such
    // option.
    if (destroying)
      DestroyDatabase(dialog.AlsoBackupAndClippings(), dialog);
    else
      PurgeDatabase(dialog);
    dialog.RunModalLoop();
    return S_OK;
  } catch (const CancelException&) {
    REPORT_TRACE(destroying ? "The user cancelled destruction of the database."
                            : "The user cancelled purging the database.");
    return S_FALSE;
  } catch (const OperationFailed&) {
    // Told already.
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(destroying ? "An undescribed exception was caught destroying the database."
                             : "An undescribed exception was caught purging the database.");
  }
  // Every failure ends here. OperationFailed adds no report of its own, since the user has been
  // told by then.
  return E_UNEXPECTED;
}
