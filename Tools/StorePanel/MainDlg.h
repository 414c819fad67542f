// The management dialog of the database (template 7025): whether the database's record and folder
// exist, where the database lives, its GUID, how many database files it has and the space they
// take, the last backup and where it went; and the five actions: create or destroy, back up,
// restore (through the administration component) and repair (the repair dialog). It refreshes
// when it is shown and after each action, takes no input while an action runs, and holds no
// object between actions.
#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/images.h"

class QPlainTextEdit;

class MainDlg : public Dialog {
 public:
  MainDlg();
  ~MainDlg() override;

  // Reads the record and the folder again and writes what it found into the controls.
  void Refresh();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  // Closes the window, unless an action runs.
  void OnCancel() override;

 private:
  void ShowPictures();
  // What Refresh writes into the members and controls; an exception leaves them as they were.
  void ReadState();
  // The GUID field shows the whole GUID on its one line; the location and the last backup's
  // folder show their whole paths, wrapped anywhere: each field's font is made smaller as far as
  // its text needs.
  void FitFields();
  QPlainTextEdit* TextField(int id) const;
  // Runs the action with this window as the owner of its messages, then refreshes.
  void RunAction(void (*action)(HWND owner));
  void OnCreateOrDestroy();
  void OnBackup();
  void OnRestore();
  void OnRepair();
  // Tells the user, once the window shows, that the record names a folder that holds no database.
  void TellFolderWithoutDatabase();

  HICON icon_ = nullptr;
  HICON pictures_[3] = {};
  HBITMAP header_ = nullptr;
  // The strings bound to the controls, in the order of the data exchange.
  std::string folderState_;   // 7005
  std::string fileCount_;     // 7007
  std::string spaceUsed_;     // 7006
  std::string recordState_;   // 7000
  std::string guidText_;      // 7009
  std::string location_;      // 7008
  std::string buildText_;     // 7020
  std::string backupDate_;    // 7013
  std::string backupFolder_;  // 7012
  bool busy_ = false;         // an action runs
  std::string toldFolder_;    // the folder without a database the user was last told of
};
