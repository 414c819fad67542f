/*
 * Presents the restore wizard: the user picks a backup and, when no database exists, the folders
 * to create it in, and the page then follows the removal and the copying. The choices live in
 * backupFolder, backupId, databaseParent and clippingsParent, which the constructor fills with
 * defaults and the buttons handled in OnCmdMsg change. After an accepted change UpdateTexts
 * redraws the page from those fields and the current state. Restore stays disabled until
 * backupFolder names a backup that has passed CheckChosenBackup.
 */
#include "admin/ui/RestoreDlg.h"

#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/DatabaseHold.h"
#include "admin/shared/DatabaseRestore.h"
#include "admin/shared/FolderMoves.h"
#include "admin/ui/FolderBrowser.h"
#include "admin/ui/StepText.h"
#include "admin/ui/WizardBrowsers.h"
#include "platform/base/messagebox.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

using D = RestoreDlg;

// Most step texts start empty because UpdateTexts fills them in for the state. The clippings line
// is the exception: it reads the same in all states, so it is written here and OnCreated binds no
// knob for it.
const DialogTemplate kRestorePage = {
    "Category Database Restoration",
    293,
    213,
    {StepText(D::kIntroId, 7, 4, 279, 34),
     StepText(D::kFirstHeadingId, 7, 42, 279, 11),
     StepText(D::kFirstLineId, 17, 54, 269, 11),
     {DialogItem::Static, D::kDatabaseParentId, "", 17, 67, 210, 10, SS_PATHELLIPSIS},
     {DialogItem::PushButton, D::kChangeDatabaseId, "C&hange...", 233, 64, 53, 14},
     StepText(
         D::kClippingsLineId, 17, 83, 269, 12,
         std::string(kStepTextStyle) +
             "<b>Your Clippings</b> will be placed in a folder named \"ArkClippings\" in:</p>"),
     {DialogItem::Static, D::kClippingsParentId, "", 17, 98, 210, 10, SS_PATHELLIPSIS},
     {DialogItem::PushButton, D::kChangeClippingsId, "Change...", 233, 95, 53, 14},
     {DialogItem::Static, D::kRemovedItemId, "", 17, 114, 269, 10, SS_PATHELLIPSIS},
     {DialogItem::Progress, D::kRemovalProgressId, "", 17, 126, 269, 10},
     StepText(D::kSecondHeadingId, 7, 144, 279, 11),
     StepText(D::kSecondLineId, 17, 156, 269, 11),
     {DialogItem::Static, D::kBackupId, "", 17, 169, 210, 10, SS_PATHELLIPSIS},
     {DialogItem::PushButton, D::kChooseBackupId, "&Choose...", 233, 166, 53, 14},
     {DialogItem::Static, D::kCopiedItemId, "", 17, 185, 269, 10, SS_PATHELLIPSIS},
     {DialogItem::Progress, D::kCopyProgressId, "", 17, 197, 269, 10}}};

constexpr char kBeingRestored[] =
    "The database is being restored to a previously backed-up condition.";
constexpr char kCopiedFrom[] = "The backed-up files will be copied from the folder named:";

// No recorded backup and a failed read both give an empty string, which the constructor and
// UpdateTexts treat as no backup selected.
std::string RecordedLastBackup() {
  try {
    if (LastBackupExists()) return LastBackupPath();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
  return std::string();
}

}  // namespace

// CheckChosenBackup answers with the reason for a refusal, so an empty answer means accepted, and
// backupId then goes with backupFolder. After a refusal the folder is cleared, which keeps Restore
// disabled until the user chooses another.
RestoreDlg::RestoreDlg()
    : OperationDlg(&kRestorePage, kRestorePage.caption, "&Restore", "Database restoration"),
      backupFolder(RecordedLastBackup()),
      databaseParent(DefaultDatabaseParent()),
      clippingsParent(DefaultClippingsParent()) {
  // A recorded backup is taken only when it reads as one.
  if (!backupFolder.empty() && !CheckChosenBackup(backupFolder, &backupId).empty())
    backupFolder.clear();
}

std::string RestoreDlg::GetNewDatabaseFolder() const {
  return DOSPathString(databaseParent).Combined(kDatabaseFolderName).Text();
}

std::string RestoreDlg::GetClippingsFolder() const {
  return ClippingsFolderIn(clippingsParent).Text();
}

// Finds the folder the restoration acts on and whether it comes from the record. A folder named by
// the record wins and sets *recorded. An empty answer, or an exception, which is reported, gives
// the folder under databaseParent with *recorded false; in the exception case the assignment never
// happens, so `folder` still holds `fresh`.
std::string RestoreDlg::DatabaseFolder(bool* recorded) const {
  const std::string fresh = GetNewDatabaseFolder();
  std::string folder = fresh;
  *recorded = false;
  try {
    folder = RestoredDatabaseFolder(std::string());
    *recorded = !folder.empty();
    if (folder.empty()) folder = fresh;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
  return folder;
}

void RestoreDlg::OnCreated() {
  // Comes first: if the server can't be stopped, the exception makes CreateModeless destroy the
  // sheet before the user sees a choice to make.
  if (!StopServerUnlessInUse("restore the database")) throw CancelException();
  intro_.p = BindKnob(kIntroId);
  firstHeading_.p = BindKnob(kFirstHeadingId);
  firstLine_.p = BindKnob(kFirstLineId);
  secondHeading_.p = BindKnob(kSecondHeadingId);
  secondLine_.p = BindKnob(kSecondLineId);
}

// The page has two bars and two item lines, and the state picks the pair. StartProgress and
// ShowItem ask at the moment they are called, so the state has to be set before the bar of a new
// phase is started.
int RestoreDlg::ProgressBarId() const {
  return OutputState() == kRestoreRemoving ? kRemovalProgressId : kCopyProgressId;
}

int RestoreDlg::ItemTextId() const {
  return OutputState() == kRestoreRemoving ? kRemovedItemId : kCopiedItemId;
}

// Redraws the whole page from the state and the chosen folders; it also runs after a choice, with
// the state unchanged. `choosing` marks the states in which the user still decides, and
// `newDatabase` the one among them where no database exists.
void RestoreDlg::UpdateTexts() {
  const int state = OutputState();
  ShowPath(kClippingsParentId, clippingsParent);
  // The folder the restoration acts on: the database's own, whose files go, or, without a
  // database, the one its folder is made in (the record's, when it names one).
  bool recorded = false;
  const std::string database = DatabaseFolder(&recorded);
  // Without a database the text speaks of the folder it will be created in, so the last part is
  // dropped: C:\Data\Main is shown as C:\Data. In the other states the full path is shown.
  ShowPath(kDatabaseParentId, state == kNoDatabase ? ParentOf(database) : database);
  SetDlgItemText(Handle(), kBackupId,
                 backupFolder.empty() ? "(none selected)" : backupFolder.c_str());
  bool choosing = false, newDatabase = false;
  switch (state) {
    // State 1 gets the same texts and buttons as kDatabaseExists, since `newDatabase` is true for
    // kNoDatabase alone.
    case 1:
    case kDatabaseExists:
    case kNoDatabase:
      choosing = true;
      newDatabase = state == kNoDatabase;
      SetPlainHtml(intro_.p,
                   std::string("This tool will ") + (newDatabase ? "recreate" : "replace") +
                       " the database with previously backed-up data.  Review the following "
                       "steps, choose a backup directory, and press <b>Restore</b> when you're "
                       "ready to continue.");
      SetBoldHtml(firstHeading_.p, newDatabase ? "The database will be created:"
                                               : "The existing database will be destroyed:");
      SetPlainHtml(firstLine_.p, newDatabase ? "The database folder will be created in the folder:"
                                             : "All files will be removed from its folder:");
      SetBoldHtml(secondHeading_.p, newDatabase ? "The database will be completed:"
                                                : "The database will be refilled:");
      SetPlainHtml(secondLine_.p, kCopiedFrom);
      break;
    case kRestoreRemoving:
      SetPlainHtml(intro_.p, kBeingRestored);
      SetBoldHtml(firstHeading_.p, "The database is being emptied...");
      SetPlainHtml(firstLine_.p, "All files are being removed from its folder:");
      SetBoldHtml(secondHeading_.p, "The database will be completed:");
      SetPlainHtml(secondLine_.p, kCopiedFrom);
      break;
    // The numbers 3 here and 4 below are handled exactly like the named state that follows each of
    // them, both in this switch and in the tests after it.
    case 3:
    case kRestoreCopying:
      SetPlainHtml(intro_.p, kBeingRestored);
      SetBoldHtml(firstHeading_.p, "The database has been prepared.");
      SetPlainHtml(firstLine_.p, "-");
      SetBoldHtml(secondHeading_.p, "The database is being completed...");
      SetPlainHtml(secondLine_.p, "The backed-up files are being copied from the folder named:");
      break;
    case 4:
    case kRestoreDone:
      SetPlainHtml(intro_.p, "The database has been restored to a previously backed-up condition.");
      SetBoldHtml(firstHeading_.p, "The database may now be used.");
      SetPlainHtml(firstLine_.p, "The database should now contain all files necessary for use.");
      SetBoldHtml(secondHeading_.p, "The backed-up data is unmodified.");
      SetPlainHtml(secondLine_.p, "This backup may be used again as wished.");
      break;
    // Leaves before the item lines and buttons are touched, so they keep their condition from the
    // last known state.
    default:
      ReportInvalidState();
      return;
  }
  // An item line is reset in all states but the ones whose work writes to it; resetting it there
  // would wipe out the name ShowItem has put in it.
  if (state != kRestoreRemoving) SetDlgItemText(Handle(), kRemovedItemId, "-");
  if (state != 3 && state != kRestoreCopying) SetDlgItemText(Handle(), kCopiedItemId, "-");
  // A new database can be placed freely only when the record names no folder. In kNoDatabase with
  // a recorded folder this button is disabled while the clippings button stays enabled; in
  // kDatabaseExists both are disabled.
  EnableWindow(GetDlgItem(kChangeDatabaseId), newDatabase && !recorded);
  EnableWindow(GetDlgItem(kChangeClippingsId), newDatabase);
  EnableWindow(GetDlgItem(kChooseBackupId), choosing);
  if (state == 4 || state == kRestoreDone) {
    ShowFinished();
  } else {
    // Disabled in two cases: while the work runs, and while choosing with no backup selected.
    // ChooseBackup calls UpdateTexts after storing a folder, and that is what enables the button.
    EnableStart(choosing && !backupFolder.empty());
    // Outside the choosing states Cancel is left alone, so whatever the code running the work has
    // set for it stays in force.
    if (choosing) EnableCancel(true);
  }
}

// Handles the page's three buttons and passes other commands to the base class. TRUE is returned
// even when the user backs out of a choice, because the click has been dealt with; the page is
// redrawn only if the chooser reports a change.
BOOL RestoreDlg::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(kChooseBackupId)) {
    ChooseBackup();
    return TRUE;
  }
  if (code == BN_CLICKED && id == static_cast<UINT>(kChangeDatabaseId)) {
    if (ChooseDatabaseParent(
            SheetWindow(), databaseParent,
            "An undescribed exception was caught choosing a database directory for restoration."))
      UpdateTexts();
    return TRUE;
  }
  if (code == BN_CLICKED && id == static_cast<UINT>(kChangeClippingsId)) {
    if (ChooseClippingsParent(
            SheetWindow(), clippingsParent,
            "An undescribed exception was caught choosing a database directory for restoration."))
      UpdateTexts();
    return TRUE;
  }
  return OperationDlg::OnCmdMsg(id, code);
}

// Asks again until a folder is accepted or the user cancels, which Browse signals by throwing
// CancelledException. Exceptions are all caught here, so none escapes into the command handling
// that called this.
void RestoreDlg::ChooseBackup() {
  try {
    std::string start = backupFolder.empty() ? DocumentsFolder() : backupFolder;
    for (;;) {
      BackupChoiceBrowser browser(SheetWindow(), start);
      const std::string chosen = browser.Browse();
      // The check writes to a local id, so a refused folder can't leave backupId out of step with
      // the backupFolder still in use; the two are replaced together once the check has passed.
      GUID id = GUID_NULL;
      const std::string refused = CheckChosenBackup(chosen, &id);
      if (refused.empty()) {
        backupFolder = chosen;
        backupId = id;
        UpdateTexts();
        return;
      }
      ShowMessageBox(refused, MB_ICONEXCLAMATION);
      // The next round opens at the refused folder, so the user can correct a near miss, such as
      // the parent of the right folder, without navigating again.
      start = chosen;
    }
  } catch (const CancelledException&) {
    // The choice stays.
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught choosing a backup to restore.");
  }
}
