// CreateAndPopDlg: the creation wizard ("Category Database Creation and Initialization"). The user
// chooses the parents of the database folder and of the clippings folder; the wizard shows the
// population that follows (PopulationWindow) and, at the end, Close. Population alone
// (PopulateWithDlg) runs in it too, from state 1.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "Common/files/DOSPathString.h"
#include "admin/shared/PopulationWindow.h"
#include "admin/ui/ProgressDlg.h"

class CreateAndPopDlg final : public ProgressDlg, public PopulationWindow {
 public:
  // Its states: before creation, created, populating, done.
  static constexpr int kBeforeCreation = 0;
  static constexpr int kCreated = 1;

  static constexpr int kIntroId = 230;
  static constexpr int kDatabaseHeadingId = 224;
  static constexpr int kDatabaseLineId = 226;
  static constexpr int kDatabaseParentId = 227;
  static constexpr int kChangeDatabaseId = 8001;
  static constexpr int kClippingsHeadingId = 8028;
  static constexpr int kClippingsLineId = 8029;
  static constexpr int kClippingsParentId = 231;
  static constexpr int kChangeClippingsId = 8027;
  static constexpr int kInitHeadingId = 225;
  static constexpr int kInitLineId = 229;
  static constexpr int kItemId = 8014;
  static constexpr int kProgressId = 8002;

  // The parents start at the defaults (DatabaseFolders.h).
  CreateAndPopDlg();

  // The database folder in the chosen parent; the clippings folder in its chosen parent.
  DOSPathString GetDatabaseFolder() const;
  DOSPathString GetClippingsFolder() const;

  void SetOutputState(int state) override { SetState(state); }
  // The retry list with string 2.
  bool AskRetry(const FileList& remaining) override;
  void ShowMessage(const std::string& text, UINT style) override { ShowMessageBox(text, style); }

  std::string databaseParent;
  std::string clippingsParent;

 protected:
  void OnCreated() override;
  void UpdateTexts() override;
  int ProgressBarId() const override { return kProgressId; }
  int ItemTextId() const override { return kItemId; }
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  Face<IMarkupKnob> intro_, databaseHeading_, databaseLine_, initHeading_, initLine_;
};
