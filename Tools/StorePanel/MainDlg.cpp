/*
 * Shows what ReadPanelState finds and starts the actions the user picks. Everything visible goes
 * through Refresh: ReadState fills the bound strings and switches the buttons, the data exchange
 * copies the strings to the controls, and FitFields then sizes the fonts. It runs when the window
 * is shown and after an action or the repair. Clicks come in through OnCmdMsg; creation or
 * destruction, backup and restoration go on through RunAction, which keeps busy_ set so that no
 * other command gets in meanwhile.
 */
#include "Tools/StorePanel/MainDlg.h"

#include <QPainter>
#include <QPlainTextEdit>

#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "Tools/StorePanel/FieldFit.h"
#include "Tools/StorePanel/PanelState.h"
#include "Tools/StorePanel/RepairDlg.h"
#include "Tools/StorePanel/StoreActions.h"
#include "Tools/StorePanel/StorePanelIds.h"
#include "platform/base/messagebox.h"
#include "platform/com/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace {

constexpr int kWhiteBandHeight = 64;
// Posted by a refresh that found a record naming a folder of the user's.
constexpr UINT kTellFolderWithoutDatabase = WM_APP + 1;

}  // namespace

MainDlg::MainDlg() : Dialog(FindDialogTemplate(ThisModule(), IDD_MANAGEMENT)) {}

// OnInitDialog fills these handles and the controls only borrow them, so they are freed here; they
// are still null when the dialog was never initialised.
MainDlg::~MainDlg() {
  if (icon_) DestroyIcon(icon_);
  for (HICON picture : pictures_)
    if (picture) DestroyIcon(picture);
  if (header_) DeleteObject(header_);
}

BOOL MainDlg::OnInitDialog() {
  const BOOL result = Dialog::OnInitDialog();
  icon_ = LoadIcon(ThisModule(), IDI_SMALL);
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  ShowPictures();
  return result;
}

void MainDlg::ShowPictures() {
  header_ = LoadBitmap(ThisModule(), IDB_HEADER);
  SendDlgItemMessage(Handle(), IDC_HEADER_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(header_));
  // The order gives each icon its slot in pictures_, which holds three; a further row needs a
  // larger array there.
  const std::pair<UINT, int> pictures[] = {{IDI_DATABASE, IDC_STATE_PICTURE},
                                           {IDI_BUILD, IDC_BUILD_PICTURE},
                                           {IDI_ARCHIVE, IDC_ARCHIVE_PICTURE}};
  for (size_t i = 0; i < std::size(pictures); ++i) {
    pictures_[i] = reinterpret_cast<HICON>(
        LoadImage(ThisModule(), pictures[i].first, IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    SendDlgItemMessage(Handle(), pictures[i].second, STM_SETICON,
                       reinterpret_cast<WPARAM>(pictures_[i]), 0);
  }
}

void MainDlg::DoDataExchange(DataExchange& dx) {
  dx.Text(IDC_FOLDER_STATE, folderState_);
  dx.Text(IDC_FILE_COUNT, fileCount_);
  dx.Text(IDC_SPACE_USED, spaceUsed_);
  dx.Text(IDC_RECORD_STATE, recordState_);
  dx.Text(IDC_GUID, guidText_);
  dx.Text(IDC_LOCATION, location_);
  dx.Text(IDC_BUILD_TEXT, buildText_);
  dx.Text(IDC_BACKUP_DATE, backupDate_);
  dx.Text(IDC_BACKUP_FOLDER, backupFolder_);
}

LRESULT MainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // The white band behind the header picture.
      RECT client{};
      GetClientRect(Handle(), &client);
      PaintPainter(wParam)->fillRect(0, 0, client.right - client.left, kWhiteBandHeight, Qt::white);
      return 0;
    }
    case kTellFolderWithoutDatabase:
      TellFolderWithoutDatabase();
      return 0;
    case WM_SHOWWINDOW: {
      const LRESULT result = Dialog::WindowProc(message, wParam, lParam);
      if (wParam) Refresh();
      return result;
    }
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

BOOL MainDlg::OnCmdMsg(UINT id, int code) {
  // The wizard of an action runs loops of its own while this window stays up: no second action
  // starts, and the window does not close, until it ends.
  if (busy_) return TRUE;
  if (code == BN_CLICKED) {
    switch (static_cast<int>(id)) {
      case IDC_BUILD:
        OnCreateOrDestroy();
        return TRUE;
      case IDC_BACKUP:
        OnBackup();
        return TRUE;
      case IDC_RESTORE:
        OnRestore();
        return TRUE;
      case IDC_REPAIR:
        OnRepair();
        return TRUE;
      default:
        break;
    }
  }
  return Dialog::OnCmdMsg(id, code);
}

void MainDlg::Refresh() {
  try {
    ReadState();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    e.ReportError();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught while showing the DB properties page.");
  }
  // Also done after an exception, so the controls then show the strings the members still hold.
  // FitFields must come second, since it measures the text already in the fields.
  UpdateData(FALSE);
  FitFields();
}

QPlainTextEdit* MainDlg::TextField(int id) const {
  Window* field = Window::FromHandle(GetDlgItem(id));
  return field ? qobject_cast<QPlainTextEdit*>(field->Widget()) : nullptr;
}

void MainDlg::FitFields() {
  FitOnOneLine(TextField(IDC_GUID));
  FitWrapped(TextField(IDC_LOCATION));
  FitWrapped(TextField(IDC_BACKUP_FOLDER));
}

void MainDlg::ReadState() {
  // Everything is read before a member or control is touched: when this throws, the strings, the
  // buttons and toldFolder_ stay as the last refresh left them.
  const PanelState state = ReadPanelState();
  // A record or a folder alone is enough for "Destroy", so that what remains of a database can
  // still be removed. The label decides nothing: CreateOrDestroyDatabase checks both again when it
  // runs.
  SetDlgItemText(Handle(), IDC_BUILD, state.Present() ? "&Destroy..." : "&Create...");
  buildText_ =
      state.Present() ? "Destroys the database completely." : "Builds the database from scratch.";
  for (int id : {IDC_WARNING_FRAME, IDC_WARNING})
    ShowWindow(GetDlgItem(id), state.Present() ? SW_SHOW : SW_HIDE);
  recordState_ = state.recordState;
  guidText_ = state.guidText;
  location_ = state.location;
  folderState_ = state.folderState;
  fileCount_ = state.fileCount;
  spaceUsed_ = state.spaceUsed;
  // With a record whose folder is gone, destruction is offered while these four are greyed;
  // restoration stays enabled in every state.
  for (int id : {IDC_BACKUP, IDC_BACKUP_TEXT, IDC_REPAIR, IDC_REPAIR_TEXT})
    EnableWindow(GetDlgItem(id), state.Ready());
  EnableWindow(GetDlgItem(IDC_RESTORE), TRUE);
  if (state.backupDate) backupDate_ = *state.backupDate;
  if (state.backupFolder) backupFolder_ = *state.backupFolder;
  // Told once for each folder, after the refresh has shown the window.
  if (!state.folderWithoutDatabase.empty() && state.folderWithoutDatabase != toldFolder_)
    PostMessage(kTellFolderWithoutDatabase, 0, 0);
  // Set even when empty, so that a folder is told of again after a refresh that found nothing
  // wrong. Refreshes that find /a, /a, nothing and /a tell the user at the first and the fourth.
  toldFolder_ = state.folderWithoutDatabase;
}

void MainDlg::TellFolderWithoutDatabase() {
  // A refresh between the posting and this call may have cleared the folder; then there is nothing
  // left to tell.
  if (!toldFolder_.empty())
    MessageBox(Handle(), NoDatabaseInFolderText(toldFolder_).c_str(),
               LoadStringText(ThisModule(), IDS_APPLET_NAME).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void MainDlg::RunAction(void (*action)(HWND owner)) {
  busy_ = true;
  action(Handle());
  busy_ = false;
  Refresh();
}

void MainDlg::OnCancel() {
  if (!busy_) Dialog::OnCancel();
}

void MainDlg::OnCreateOrDestroy() { RunAction(&CreateOrDestroyDatabase); }

void MainDlg::OnBackup() { RunAction(&BackUpDatabase); }

void MainDlg::OnRestore() { RunAction(&RestoreDatabase); }

// Takes no owner and so does not go through RunAction; the refresh follows however the repair
// dialog ended, even when it closed at once because the server was in use.
void MainDlg::OnRepair() {
  RepairDlg repair;
  repair.DoModal(nullptr);
  Refresh();  // the repair's commit points write database files
}
