// PurgeAndDestroyDlg: the removal wizard ("Category Database Removal and Destruction"), in one of
// two kinds: purging (the files go, the record stays, and the texts say so) or destroying (the
// record goes too, and on request the records of the clippings folder and the latest backup). It
// shows the removal (DatabaseRemoval.h) and, at the end, Close. Opening it stops the server, or,
// while a client holds a session, names the programs to close and ends the wizard.
#pragma once

#include "Common/COM/Face.h"
#include "admin/ui/OperationDlg.h"

class PurgeAndDestroyDlg final : public OperationDlg {
 public:
  // Its states: files present (1), removing (2), done (4); a destruction whose folder is gone
  // starts in 5, with the page's first texts.
  static constexpr int kFilesPresent = 1;
  static constexpr int kFolderGone = 5;

  static constexpr int kIntroId = 230;
  static constexpr int kFirstHeadingId = 8004;
  static constexpr int kFirstLineId = 8005;
  static constexpr int kItemId = 8006;
  static constexpr int kProgressId = 8009;
  static constexpr int kSecondHeadingId = 8003;
  static constexpr int kSecondLineId = 8007;
  static constexpr int kFolderId = 8015;
  static constexpr int kAlsoOthersId = 8026;

  explicit PurgeAndDestroyDlg(bool destroying);

  // Whether the box to remove the records of backups and clippings is checked.
  bool AlsoBackupAndClippings() const;

 protected:
  void OnCreated() override;
  void UpdateTexts() override;
  int ProgressBarId() const override { return kProgressId; }
  int ItemTextId() const override { return kItemId; }

 private:
  bool destroying_;
  Face<IMarkupKnob> intro_, firstHeading_, firstLine_, secondHeading_, secondLine_;
};
