/*
 * Drives the upgrade from a timer, one step a tick. The first click on the button sets finished_
 * and running_ and starts the timer; WindowProc hands each tick to RunNextStep, and after the last
 * step Complete clears running_ and shows the outcome. Neither flag set means not started, both
 * mean under way, and finished_ alone means that the next click closes the dialog.
 */
#include "Tools/StoreMigrator/UpgradeDlg.h"

#include "Tools/StoreMigrator/UpgradeResources.h"
#include "platform/com/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

// Each tick runs one step: between them the loop runs, paints and moves the bar (a timer's
// message comes only when nothing else waits).
constexpr UINT_PTR kStepTimer = 102;
constexpr UINT kStepPeriodMs = 10;

constexpr char kUpdated[] = "Your database has been updated. Thank you for using Tamsel.";
constexpr char kServerUnreachable[] =
    "The database server could not be reached, so your database was not updated. Run Tamsel "
    "Update again once the server can be started.";
constexpr char kNotFinished[] =
    "The upgrade did not finish: some of its steps failed, and your database keeps its old "
    "version. Run Tamsel Update again to finish it.";

// More than the steps need: the click and the 21 steps move the bar to 22 of 30, and Complete then
// sets it to 30.
constexpr int kProgressEnd = 30;

}  // namespace

UpgradeDlg::UpgradeDlg() : Dialog(&UpgradeTemplate()) {}

UpgradeDlg::~UpgradeDlg() {
  if (icon_) DestroyIcon(icon_);
}

BOOL UpgradeDlg::OnInitDialog() {
  icon_ = LoadUpgradeIcon();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  message_ = UpgradeText(NeedsUpgrade() ? IDS_PRESS_START : IDS_ALREADY_CURRENT);
  return Dialog::OnInitDialog();
}

void UpgradeDlg::DoDataExchange(DataExchange& dx) { dx.Text(IDC_UPGRADE_MESSAGE, message_); }

BOOL UpgradeDlg::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && static_cast<int>(id) == IDC_START_UPGRADE) {
    OnStartOrClose();
    return TRUE;
  }
  return Dialog::OnCmdMsg(id, code);
}

void UpgradeDlg::OnCancel() {
  // An upgrade under way runs to its end.
  if (!running_) Dialog::OnCancel();
}

LRESULT UpgradeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kStepTimer) {
    RunNextStep();
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

void UpgradeDlg::OnStartOrClose() {
  if (running_) return;
  if (finished_) {
    EndDialog(IDOK);
    return;
  }
  const HWND bar = GetDlgItem(IDC_UPGRADE_PROGRESS);
  ::SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(0, kProgressEnd));
  ::SendMessage(bar, PBM_SETPOS, 0, 0);
  ::SendMessage(bar, PBM_SETSTEP, 1, 0);
  finished_ = true;
  ::SendMessage(bar, PBM_STEPIT, 0, 0);
  running_ = true;
  EnableWindow(GetDlgItem(IDC_START_UPGRADE), FALSE);
  SetTimer(Handle(), kStepTimer, kStepPeriodMs, nullptr);
}

void UpgradeDlg::RunNextStep() {
  // KillTimer does not take back a WM_TIMER already in the queue; a tick that arrives after
  // Complete stops here instead of running index 21.
  if (!running_) return;
  upgrade_.RunStep(next_++);
  ::SendMessage(GetDlgItem(IDC_UPGRADE_PROGRESS), PBM_STEPIT, 0, 0);
  if (next_ >= DatabaseUpgrade::kStepCount) {
    KillTimer(Handle(), kStepTimer);
    Complete();
  }
}

void UpgradeDlg::Complete() {
  running_ = false;
  ::SendMessage(GetDlgItem(IDC_UPGRADE_PROGRESS), PBM_SETPOS, kProgressEnd, 0);
  // An unreached server also leaves failures, so the second test separates that cause from steps
  // that failed with the server there.
  if (upgrade_.Succeeded())
    message_ = kUpdated;
  else if (!upgrade_.ServerReached())
    message_ = kServerUnreachable;
  else
    message_ = kNotFinished;
  SetDlgItemText(Handle(), IDC_START_UPGRADE, "Close");
  EnableWindow(GetDlgItem(IDC_START_UPGRADE), TRUE);
  // Carries the new message_ through DoDataExchange to the text item, which would otherwise keep
  // the opening text.
  UpdateData(FALSE);
}
