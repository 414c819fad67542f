// OperationDlg: the base of the wizards that back up, restore, purge and destroy the database. It
// shows an operation (OperationWindow) in a ProgressDlg: the operation's states are the wizard's,
// its retry list is FileProblemDlg, its messages HTML message boxes, and Cancel pressed while the
// work runs is the operation's cancellation where the wizard leaves Cancel enabled.
#pragma once

#include <string>

#include "admin/shared/OperationWindow.h"
#include "admin/ui/ProgressDlg.h"

class OperationDlg : public ProgressDlg, public OperationWindow {
 public:
  using ProgressDlg::ProgressDlg;

  void SetOutputState(int state) override { SetState(state); }
  bool AskRetry(const std::string& message, const FileList& remaining) override {
    return ShowRetryList(message, remaining);
  }
  void ShowMessage(const std::string& text, UINT style) override { ShowMessageBox(text, style); }
  bool CancelRequested() override { return CancelWasPressed(); }
};
