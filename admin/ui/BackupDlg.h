// BackupDlg: the backup wizard ("Category Database Backup"). The user names the backup folder and
// chooses the folder it is made in; the wizard shows the copy (DatabaseBackup.h) and, at the end,
// Close. Opening it stops the server, or, while a client holds a session, names the programs to
// close and ends the wizard (CancelException).
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "admin/ui/OperationDlg.h"

class BackupDlg final : public OperationDlg {
 public:
  static constexpr int kBefore = 1;

  static constexpr int kIntroId = 230;
  static constexpr int kHeadingId = 8019;
  static constexpr int kNameLineId = 8020;
  static constexpr int kNameId = 8000;
  static constexpr int kParentLineId = 8012;
  static constexpr int kParentId = 8021;
  static constexpr int kChooseId = 8024;
  static constexpr int kItemId = 8022;
  static constexpr int kProgressId = 8023;

  // The parent starts as the folder that holds "Last backup", else the documents folder.
  BackupDlg();

  // The name in the edit box, and the backup folder it names in the parent.
  std::string BackupName() const;
  std::string GetBackupFolder() const;

  std::string parentFolder;

 protected:
  void OnCreated() override;
  void UpdateTexts() override;
  int ProgressBarId() const override { return kProgressId; }
  int ItemTextId() const override { return kItemId; }
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  void ChooseParent();

  Face<IMarkupKnob> intro_, heading_, nameLine_, parentLine_;
};
