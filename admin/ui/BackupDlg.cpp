/*
 * Runs the page on which a backup is named, placed and watched. The target folder is not stored:
 * GetBackupFolder joins parentFolder with whatever the edit box holds at that moment. OnCreated
 * binds the step texts that UpdateTexts writes to, so it has to run first. UpdateTexts redraws the
 * page from the state and parentFolder, and locks the name and the parent once the state is no
 * longer kBefore, so the user cannot move the target during the copy.
 */
#include "admin/ui/BackupDlg.h"

#include <ctime>

#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/DatabaseHold.h"
#include "admin/shared/FolderMoves.h"
#include "admin/ui/StepText.h"
#include "admin/ui/WizardBrowsers.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

using D = BackupDlg;

// Units are dialog units with a margin of 7: the Choose button starts at 234 and is 53 wide, so it
// ends at 287, which is the page's 294 less 7. The parent path stops at 227 and is shortened with
// an ellipsis when it is longer.
const DialogTemplate kBackupPage = {
    "Category Database Backup",
    294,
    158,
    {StepText(D::kIntroId, 7, 4, 280, 34),
     StepText(D::kHeadingId, 7, 42, 280, 11),
     StepText(D::kNameLineId, 17, 54, 270, 11),
     {DialogItem::Edit, D::kNameId, "", 17, 67, 270, 14, ES_AUTOHSCROLL},
     StepText(D::kParentLineId, 17, 87, 270, 11),
     {DialogItem::Static, D::kParentId, "", 17, 102, 210, 10, SS_PATHELLIPSIS},
     {DialogItem::PushButton, D::kChooseId, "&Choose...", 234, 99, 53, 14},
     {DialogItem::Static, D::kItemId, "", 17, 120, 270, 18},
     {DialogItem::Progress, D::kProgressId, "", 17, 142, 270, 10}}};

constexpr char kHasBeenCreated[] = "This folder has been created in the parent folder:";

// Only an absolute path counts: a last backup at /home/a/docs/b gives /home/a/docs, while an empty
// or relative one falls through to the documents folder. A CException on the way is reported and
// ends in the same fallback, so the constructor still gets a parent.
std::string LastBackupParent() {
  try {
    if (LastBackupExists()) {
      const std::string last = LastBackupPath();
      if (!last.empty() && last[0] == '/') return ParentOf(last);
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
  return DocumentsFolder();
}

}  // namespace

BackupDlg::BackupDlg()
    : OperationDlg(&kBackupPage, kBackupPage.caption, "&Backup", "Database backup"),
      parentFolder(LastBackupParent()) {}

std::string BackupDlg::BackupName() const { return GetDlgItemText(Handle(), kNameId); }

std::string BackupDlg::GetBackupFolder() const {
  return DOSPathString(parentFolder).Combined(BackupName()).Text();
}

// The server check stands before the first change to the page, so a refusal leaves nothing half
// filled in.
void BackupDlg::OnCreated() {
  if (!StopServerUnlessInUse("back up the database")) throw CancelException();
  const std::string proposed = ProposedBackupName(static_cast<uint32_t>(std::time(nullptr)));
  SetDlgItemText(Handle(), kNameId, proposed.c_str());
  intro_.p = BindKnob(kIntroId);
  heading_.p = BindKnob(kHeadingId);
  nameLine_.p = BindKnob(kNameLineId);
  parentLine_.p = BindKnob(kParentLineId);
}

void BackupDlg::UpdateTexts() {
  const int state = OutputState();
  ShowPath(kParentId, parentFolder);
  switch (state) {
    case kBefore:
      SetPlainHtml(intro_.p,
                   "The database will be backed up. A folder will be created to hold the "
                   "necessary files. You may change the folder's name and its location. Once "
                   "you are satisfied, press <b>Backup</b> to start.");
      SetBoldHtml(heading_.p, "The database will be copied:");
      SetPlainHtml(nameLine_.p, "All of its files will be copied to a folder named:");
      SetPlainHtml(parentLine_.p, "This folder will be created in the parent folder:");
      SetDlgItemText(Handle(), kItemId, "-");
      break;
    // The item line is not reset here, unlike in the other two states, so a redraw during the copy
    // keeps the item it shows.
    case kBackupCopying:
      SetPlainHtml(intro_.p, "The database is being backed up.");
      SetBoldHtml(heading_.p, "The database is being copied.");
      SetPlainHtml(nameLine_.p, "Its files are being copied to the folder named:");
      SetPlainHtml(parentLine_.p, kHasBeenCreated);
      break;
    case kBackupDone:
      SetPlainHtml(intro_.p, "The database has been backed up.");
      SetBoldHtml(heading_.p, "The database has been copied.");
      SetPlainHtml(nameLine_.p, "The backup contains all files necessary to restore the database.");
      SetPlainHtml(parentLine_.p, kHasBeenCreated);
      SetDlgItemText(Handle(), kItemId, "-");
      break;
    default:
      // Returning here leaves the buttons and the edit box as the last valid state set them.
      ReportInvalidState();
      return;
  }
  // The name becomes read-only instead of disabled, so it can still be selected and copied.
  const bool before = state == kBefore;
  EnableWindow(GetDlgItem(kChooseId), before);
  ::SendMessage(GetDlgItem(kNameId), EM_SETREADONLY, before ? FALSE : TRUE, 0);
  if (state == kBackupDone) {
    ShowFinished();
  } else {
    EnableStart(before);
    EnableCancel(before);
  }
}

BOOL BackupDlg::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(kChooseId)) {
    ChooseParent();
    return TRUE;
  }
  return OperationDlg::OnCmdMsg(id, code);
}

// Browse reports a cancel by throwing, so the assignment is skipped and parentFolder keeps its
// value. UpdateTexts runs only after a choice, to show the new path.
void BackupDlg::ChooseParent() {
  try {
    BackupParentBrowser browser(SheetWindow(), parentFolder);
    parentFolder = browser.Browse();
    UpdateTexts();
  } catch (const CancelledException&) {
    // The parent stays.
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught choosing a database directory for restoration.");
  }
}
