// The upgrade program's dialog (resource 102, "Tamsel Update"): it says whether the database needs
// the upgrade, and "Start Upgrade" runs the steps one by one from the message loop, so that the
// window repaints and the bar moves between them; at the end it says whether the database was
// updated, and the button, now "Close", ends the dialog.
#pragma once

#include <string>

#include "Tools/StoreMigrator/UpgradeSteps.h"
#include "platform/ui/dialog.h"
#include "platform/ui/images.h"

constexpr int IDC_UPGRADE_MESSAGE = 1000;
constexpr int IDC_START_UPGRADE = 1001;
constexpr int IDC_UPGRADE_PROGRESS = 1002;

class UpgradeDlg : public Dialog {
 public:
  UpgradeDlg();
  ~UpgradeDlg() override;

  // Whether the upgrade was started; whether all of its steps have run.
  bool Started() const { return finished_; }
  bool Done() const { return finished_ && !running_; }
  const DatabaseUpgrade& Upgrade() const { return upgrade_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnStartOrClose();
  void RunNextStep();
  void Complete();

  std::string message_;
  bool finished_ = false;  // set by the first click: the next one closes
  bool running_ = false;
  int next_ = 0;
  DatabaseUpgrade upgrade_;
  HICON icon_ = nullptr;
};
