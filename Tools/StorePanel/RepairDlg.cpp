/*
 * Runs the repair once, inside the button's handler, and then leaves only "Done" to press.
 * OnInitDialog admits the user only when the server has no sessions. Repair disables both buttons,
 * shows the progress text and calls RepairDatabase, whose outcome_ Finish turns into the closing
 * status. finished_ bars a second run and changes what the Return key does.
 */
#include "Tools/StorePanel/RepairDlg.h"

#include <QCursor>
#include <QGuiApplication>

#include "Common/ReportMacros.h"
#include "Tools/StorePanel/StoreActions.h"
#include "Tools/StorePanel/StorePanelIds.h"
#include "admin/shared/CuratorAdminFace.h"
#include "platform/com/com.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace {

constexpr char kRepairing[] = "Repairing the category cache...";
constexpr char kFinished[] = "Finished all repairs.";
constexpr char kNotStored[] =
    "  The database server did not store them, so they may be lost; run the repair again.";

// The wait cursor for as long as it lives.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each one set needs its own restore; the destructor
  // does it on an exception too.
  WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

RepairDlg::RepairDlg() : Dialog(FindDialogTemplate(ThisModule(), IDD_REPAIR)) {}

BOOL RepairDlg::OnInitDialog() {
  const BOOL result = Dialog::OnInitDialog();
  CuratorAdminFace server;
  if (server.HasNoSessions()) {
    // The repair's own calls start a fresh server.
    server.ForceShutdown();
    return result;
  }
  server.ReportInUse("repair the database");
  // ReportInUse comes first, then the dialog ends itself with -1, and no repair can be started
  // from it.
  EndDialog(-1);
  return FALSE;
}

void RepairDlg::DoDataExchange(DataExchange& dx) { dx.Text(IDC_REPAIR_STATUS, status_); }

BOOL RepairDlg::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && static_cast<int>(id) == IDC_GO_AHEAD) {
    Repair();
    return TRUE;
  }
  return Dialog::OnCmdMsg(id, code);
}

BOOL RepairDlg::PreTranslateMessage(MSG* msg) {
  // Once finished, Return presses "Done", the default button then.
  if (finished_ && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(IDOK)));
    return TRUE;
  }
  return Dialog::PreTranslateMessage(msg);
}

void RepairDlg::Repair() {
  if (finished_) return;
  WaitCursor waiting;
  status_ = kRepairing;
  EnableWindow(GetDlgItem(IDC_GO_AHEAD), FALSE);
  EnableWindow(GetDlgItem(IDOK), FALSE);
  UpdateData(FALSE);
  // Paints the new status now: the repair runs on this thread, and the message loop gets no turn
  // until it returns.
  UpdateWindow(Handle());
  try {
    const HRESULT initialised = CoInitialize(nullptr);
    if (FAILED(initialised)) {
      ShowAppletMessage(Handle(), IDS_NO_COM,
                        static_cast<unsigned long>(static_cast<DWORD>(initialised)));
    } else {
      outcome_ = RepairDatabase(walk_);
      // Reached only when RepairDatabase returned; after an exception or a failed initialisation
      // it stays false, and Finish does not speak of storing.
      repaired_ = true;
      CoUninitialize();
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught synchronizing the category cache.");
    ShowAppletMessage(Handle(), IDS_UNDESCRIBED_ERROR, "synchronizing the category cache");
  }
  Finish();
}

void RepairDlg::Finish() {
  finished_ = true;
  status_ = kFinished;
  if (repaired_ && FAILED(outcome_.stored)) status_ += kNotStored;
  if (const int unchecked = outcome_.Unchecked())
    status_ += "  " + std::to_string(unchecked) +
               " entries could not be checked and were kept; run the repair again later.";
  // The default style moves from "Go ahead" to "Done". "Done" is enabled before it gets the focus,
  // because a disabled window cannot take it.
  SendDlgItemMessage(Handle(), IDC_GO_AHEAD, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendDlgItemMessage(Handle(), IDOK, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EnableWindow(GetDlgItem(IDOK), TRUE);
  ::SetFocus(GetDlgItem(IDOK));
  UpdateData(FALSE);
}
