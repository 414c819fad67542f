/*
 * Shows the creation of the database and its population on one page, driven by a state that runs
 * from kBeforeCreation to kPopulated. The user picks two parent folders, and the database and
 * clippings folders are derived from them on request. Each state change is meant to be followed by
 * UpdateTexts, which rewrites the texts and enables the buttons that fit the state. The population
 * code reaches the page through PopulationWindow, for instance to ask through AskRetry whether to
 * try again. OnCreated must bind the step texts before UpdateTexts writes to them.
 */
#include "admin/ui/CreateAndPopDlg.h"

#include "Common/ErrorAndMessage.h"
#include "Common/ReportMacros.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/ui/FolderBrowser.h"
#include "admin/ui/StepText.h"
#include "admin/ui/WizardBrowsers.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

using D = CreateAndPopDlg;

// The clippings heading and line carry their text here because no state changes them, which is why
// OnCreated binds no knob for them. Both Change buttons start disabled and are enabled by
// UpdateTexts only before creation. The first has its mnemonic on H, as C belongs to the start
// button.
const DialogTemplate kCreationPage = {
    "Category Database Creation and Initialization",
    331,
    222,
    {StepText(D::kIntroId, 7, 4, 317, 78),
     StepText(D::kDatabaseHeadingId, 7, 86, 317, 11),
     StepText(D::kDatabaseLineId, 17, 97, 250, 11),
     {DialogItem::Static, D::kDatabaseParentId, "", 17, 110, 250, 10, SS_PATHELLIPSIS},
     {DialogItem::PushButton, D::kChangeDatabaseId, "C&hange...", 274, 107, 50, 14, WS_DISABLED},
     StepText(D::kClippingsHeadingId, 7, 126, 317, 11,
              std::string(kStepTextStyle) + "<b>Clippings folder:</b></p>"),
     StepText(D::kClippingsLineId, 17, 137, 250, 11,
              std::string(kStepTextStyle) + "Its folder will be called \"ArkClippings\" in:</p>"),
     {DialogItem::Static, D::kClippingsParentId, "", 17, 150, 250, 10, SS_PATHELLIPSIS},
     {DialogItem::PushButton, D::kChangeClippingsId, "Change...", 274, 147, 50, 14, WS_DISABLED},
     StepText(D::kInitHeadingId, 7, 168, 317, 11),
     StepText(D::kInitLineId, 17, 179, 307, 11),
     {DialogItem::Static, D::kItemId, "", 17, 192, 307, 10, SS_PATHELLIPSIS},
     {DialogItem::Progress, D::kProgressId, "", 17, 206, 307, 10}}};

// The text has two paragraph breaks, making three paragraphs, but neither opens the first nor
// closes the last. Keep that form when editing: kDone is written the same way, and both go through
// SetPlainHtml.
constexpr char kIntroduction[] =
    "You need a database before you use Tamsel. The database will be used to store your "
    "categories and clippings. Database creation is easily done.</p> <p>Two folders are used by "
    "Tamsel. The first contains the internals of the database itself. The second is used to "
    "store your clippings. We've selected standard locations to create these folders. You may "
    "use the <i>Change</i> buttons to select other folders.</p> <p>When you are satisfied, "
    "select the <i>Create Database</i> button below.";
constexpr char kDone[] =
    "The database is fully created and initialized.  Press <b>Close</b> when you're ready to "
    "continue.</p><p>You will only see this dialog again if you remove your database.";
constexpr char kWillBeCalled[] = "Its folder will be called \"Category database\" in:";
constexpr char kIsCalled[] = "Its folder is called \"Category database\" in:";
constexpr char kCreatedText[] = "The database has been created.";
constexpr char kWillInitialize[] = "The database will be initialized:";
constexpr char kBuiltByComponents[] = "The structure will be built by Tamsel's components.";

}  // namespace

CreateAndPopDlg::CreateAndPopDlg()
    : ProgressDlg(&kCreationPage, kCreationPage.caption, "&Create Database", "Database creation"),
      databaseParent(DefaultDatabaseParent()),
      clippingsParent(DefaultClippingsParent()) {}

// Worked out from the parent at each call, so it follows a later choice: with the parent
// /home/a/data the page's text promises /home/a/data/Category database.
DOSPathString CreateAndPopDlg::GetDatabaseFolder() const {
  return DatabaseFolderIn(databaseParent);
}

DOSPathString CreateAndPopDlg::GetClippingsFolder() const {
  return ClippingsFolderIn(clippingsParent);
}

bool CreateAndPopDlg::AskRetry(const FileList& remaining) {
  return ShowRetryList(kStrRegistrationFailed, remaining);
}

void CreateAndPopDlg::OnCreated() {
  intro_.p = BindKnob(kIntroId);
  databaseHeading_.p = BindKnob(kDatabaseHeadingId);
  databaseLine_.p = BindKnob(kDatabaseLineId);
  initHeading_.p = BindKnob(kInitHeadingId);
  initLine_.p = BindKnob(kInitLineId);
}

void CreateAndPopDlg::UpdateTexts() {
  const int state = OutputState();
  // The range test relies on the states being consecutive, from 0 for kBeforeCreation up to
  // kPopulated. A state outside it changes nothing on the page.
  if (state < kBeforeCreation || state > kPopulated) {
    ReportInvalidState();
    return;
  }
  // Once the database exists its folders are fixed. A wizard that starts at kCreated, to populate
  // only, therefore never offers the Change buttons.
  EnableWindow(GetDlgItem(kChangeDatabaseId), state == kBeforeCreation);
  EnableWindow(GetDlgItem(kChangeClippingsId), state == kBeforeCreation);
  ShowPath(kDatabaseParentId, databaseParent);
  ShowPath(kClippingsParentId, clippingsParent);
  // The final state returns early because ShowFinished takes the place of the start and cancel
  // handling at the end.
  if (state == kPopulated) {
    SetPlainHtml(intro_.p, kDone);
    SetBoldHtml(databaseHeading_.p, kCreatedText);
    SetPlainHtml(databaseLine_.p, kIsCalled);
    SetBoldHtml(initHeading_.p, "The database has been initialized.");
    SetPlainHtml(initLine_.p, "The database structure is complete.");
    SetDlgItemText(Handle(), kItemId, "-");
    ShowFinished();
    return;
  }
  // During population the introduction stays as it was, and the item line is not reset either, so
  // a redraw does not wipe the item being shown.
  if (state != kPopulating) SetPlainHtml(intro_.p, kIntroduction);
  SetBoldHtml(databaseHeading_.p, state == kBeforeCreation ? "Database folder:" : kCreatedText);
  SetPlainHtml(databaseLine_.p, state == kBeforeCreation ? kWillBeCalled : kIsCalled);
  if (state == kPopulating) {
    SetBoldHtml(initHeading_.p, "The database is being initialized...");
    SetPlainHtml(initLine_.p, "Populating the database with:");
  } else {
    SetBoldHtml(initHeading_.p, kWillInitialize);
    SetPlainHtml(initLine_.p, kBuiltByComponents);
    SetDlgItemText(Handle(), kItemId, "-");
  }
  // Start stays available in kCreated as well as before creation, since population alone is
  // started from there. Both buttons are off only while populating; kPopulated has returned
  // already.
  EnableStart(state != kPopulating);
  EnableCancel(state != kPopulating);
}

// A click on either Change button counts as handled even when the chooser answers false; the page
// is redrawn only when it answers true. Other commands go on to ProgressDlg.
BOOL CreateAndPopDlg::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(kChangeDatabaseId)) {
    if (ChooseDatabaseParent(SheetWindow(), databaseParent,
                             "An undescribed exception was caught choosing a database directory."))
      UpdateTexts();
    return TRUE;
  }
  if (code == BN_CLICKED && id == static_cast<UINT>(kChangeClippingsId)) {
    if (ChooseClippingsParent(
            SheetWindow(), clippingsParent,
            "An undescribed exception was caught choosing a Web Clippings directory for creation."))
      UpdateTexts();
    return TRUE;
  }
  return ProgressDlg::OnCmdMsg(id, code);
}
