/*
 * Presents the removal wizard, whose page and step texts serve both a purge and a destruction;
 * destroying_, fixed at construction, picks the wording. OnCreated stops the server and binds the
 * HTML text controls, and UpdateTexts then redraws the page whenever the state changes. The work
 * itself happens elsewhere and drives this page through the states and the progress calls
 * inherited from ProgressDlg. The folder shown is read from the database's record at each update,
 * not kept in the dialog.
 */
#include "admin/ui/PurgeAndDestroyDlg.h"

#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/DatabaseHold.h"
#include "admin/shared/DatabaseRemoval.h"
#include "admin/ui/StepText.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_api.h"

namespace {

using D = PurgeAndDestroyDlg;

// The text goes in as HTML without escaping, which is why the page's texts can carry bold tags; a
// literal ampersand or angle bracket would have to be written as an entity.
std::string Plain(const char* text) { return std::string(kStepTextStyle) + text + "</p>"; }
std::string Bold(const char* text) {
  return std::string(kStepTextStyle) + "<b>" + text + "</b></p>";
}

// The page's first texts.
const DialogTemplate kRemovalPage = {
    "Category Database Removal and Destruction",
    308,
    156,
    {StepText(D::kIntroId, 7, 4, 294, 34,
              Plain("The database still has both its Registry entry and folder.  Review the "
                    "following steps, and press <b>Remove and destroy</b> when you're ready to "
                    "continue.")),
     StepText(D::kFirstHeadingId, 7, 42, 294, 11, Bold("The database will be emptied")),
     StepText(D::kFirstLineId, 17, 54, 284, 11,
              Plain("All files in the database folder will be removed.")),
     {DialogItem::Static, D::kItemId, "-", 17, 67, 284, 10, SS_PATHELLIPSIS},
     {DialogItem::Progress, D::kProgressId, "", 17, 80, 284, 10},
     StepText(D::kSecondHeadingId, 7, 97, 294, 11, Bold("The database will be removed")),
     StepText(D::kSecondLineId, 17, 109, 284, 11, Plain("Its folder is named \"PelMain\" in:")),
     {DialogItem::Static, D::kFolderId, "", 17, 122, 284, 10, SS_PATHELLIPSIS},
     {DialogItem::CheckBox, D::kAlsoOthersId,
      "Remove Registry entries concerning backups and Web clippings", 7, 140, 294, 10}}};

std::string RecordedFolder() {
  try {
    if (PrimaryDBPathRegExists()) return PrimaryDBPath().Text();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
  return std::string();
}

}  // namespace

PurgeAndDestroyDlg::PurgeAndDestroyDlg(bool destroying)
    : OperationDlg(&kRemovalPage, kRemovalPage.caption,
                   destroying ? "&Remove and destroy" : "&Remove",
                   destroying ? "Database destruction" : "Database removal"),
      destroying_(destroying) {}

bool PurgeAndDestroyDlg::AlsoBackupAndClippings() const {
  // The test of destroying_ comes first because a purge hides the box. The answer is read from the
  // live control, so it has to be asked for while the page still exists, before DestroyWizard.
  return destroying_ && IsDlgButtonChecked(Handle(), kAlsoOthersId) == BST_CHECKED;
}

void PurgeAndDestroyDlg::OnCreated() {
  // Done before anything is bound. The exception passes through CreateModeless, which destroys the
  // sheet and throws it on, so the wizard never gets as far as its modal loop.
  if (!StopServerUnlessInUse("destroy the database")) throw CancelException();
  if (!destroying_) ::ShowWindow(GetDlgItem(kAlsoOthersId), SW_HIDE);
  // BindKnob hands over one reference, which is stored directly in p. Where it returns null, the
  // later SetPlainHtml and SetBoldHtml calls do nothing, and the control keeps the text from the
  // page template.
  intro_.p = BindKnob(kIntroId);
  firstHeading_.p = BindKnob(kFirstHeadingId);
  firstLine_.p = BindKnob(kFirstLineId);
  secondHeading_.p = BindKnob(kSecondHeadingId);
  secondLine_.p = BindKnob(kSecondLineId);
}

// Works from OutputState() alone and may be called repeatedly. The switch sets the texts, and the
// buttons are set after it in one place for the states it knows.
void PurgeAndDestroyDlg::UpdateTexts() {
  const int state = OutputState();
  const std::string folder = RecordedFolder();
  // A purge keeps the record: its texts say that the Registry entry stays.
  const char* whatStays = destroying_ ? "The Registry entry and folder (below) will be removed."
                                      : "Its Registry entry stays, and its folder (below) goes.";
  switch (state) {
    case kFilesPresent:
      SetPlainHtml(intro_.p, destroying_
                                 ? "The database still has its Registry entry, folder, and files.  "
                                   "Review the following steps, and press <b>Remove and "
                                   "destroy</b> when you're ready to continue."
                                 : "The database still has its folder and files.  Review the "
                                   "following steps, and press <b>Remove</b> when you're ready "
                                   "to continue.");
      SetBoldHtml(firstHeading_.p, "The database will be emptied:");
      SetPlainHtml(firstLine_.p, "The database files will be removed.");
      // A placeholder, shown until ShowItem writes the first item's text into the same control.
      SetDlgItemText(Handle(), kItemId, "-");
      SetBoldHtml(secondHeading_.p,
                  destroying_ ? "The database will be destroyed:" : "The database will be purged:");
      SetPlainHtml(secondLine_.p, whatStays);
      ShowPath(kFolderId, folder);
      break;
    // This state leaves two controls alone: the item text, which ShowItem fills as the files go,
    // and the folder path, which stays as the previous state showed it.
    case kPurgeRemoving:
      SetPlainHtml(intro_.p, destroying_
                                 ? "The database still has its Registry entry, folder, and files.  "
                                   "Please wait while the files are removed."
                                 : "Please wait while the database's files are removed.");
      SetBoldHtml(firstHeading_.p, "The database is being emptied...");
      SetPlainHtml(firstLine_.p, "Removing the file:");
      SetBoldHtml(secondHeading_.p,
                  destroying_ ? "The database will be destroyed:" : "The database will be purged:");
      SetPlainHtml(secondLine_.p, whatStays);
      break;
    case kPurgeDone:
      SetPlainHtml(intro_.p, destroying_ ? "The database no longer exists.  Press <b>Close</b> "
                                           "when you're ready to continue."
                                         : "The database's files no longer exist.  Press "
                                           "<b>Close</b> when you're ready to continue.");
      SetBoldHtml(firstHeading_.p, "The database has been emptied.");
      SetPlainHtml(firstLine_.p, "No database files should remain.");
      SetDlgItemText(Handle(), kItemId, "-");
      SetBoldHtml(secondHeading_.p, destroying_ ? "The database has been destroyed."
                                                : "The database has been purged.");
      SetPlainHtml(secondLine_.p, destroying_
                                      ? "The Registry entry and folder have been removed."
                                      : "Its Registry entry stays;  its folder has been removed.");
      // The folder is gone by now, and after a destruction its record too, so no path is shown
      // even if one could still be read.
      SetDlgItemText(Handle(), kFolderId, "-");
      break;
    // Reached by a destruction, so the texts don't consult destroying_ and name the "Remove and
    // destroy" button outright.
    case kFolderGone:
      // Only the record is left: the texts say so and name the folder it records.
      SetPlainHtml(intro_.p,
                   "The database's folder is gone;  only its Registry entry is left.  Review the "
                   "following steps, and press <b>Remove and destroy</b> when you're ready to "
                   "continue.");
      SetBoldHtml(firstHeading_.p, "The database is empty:");
      SetPlainHtml(firstLine_.p, "Its folder no longer exists;  no files are left to remove.");
      SetDlgItemText(Handle(), kItemId, "-");
      SetBoldHtml(secondHeading_.p, "The database will be destroyed:");
      SetPlainHtml(secondLine_.p,
                   "Its Registry entry, which names the folder below, will be removed.");
      ShowPath(kFolderId, folder);
      break;
    // Returns before the button code, so an unknown state leaves the texts, the check box and the
    // buttons as they were.
    default:
      ReportInvalidState();
      return;
  }
  // True while the user may still decide. In kFilesPresent and kFolderGone the check box, Finish
  // and Cancel are enabled; in kPurgeRemoving all three are disabled, so a removal under way can't
  // be cancelled from here. In kPurgeDone the box stays disabled and ShowFinished takes care of
  // the buttons instead.
  const bool before = state == kFilesPresent || state == kFolderGone;
  // Disabling the box freezes the choice but keeps its check mark, so AlsoBackupAndClippings still
  // gives the same answer once the removal has begun.
  EnableWindow(GetDlgItem(kAlsoOthersId), before);
  if (state == kPurgeDone) {
    ShowFinished();
  } else {
    EnableStart(before);
    EnableCancel(before);
  }
}
