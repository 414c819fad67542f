// FolderImportDialog: asks how a dropped folder is to be read ("Folder Import"): its own files
// only, with all its sub-folders, or not at all, and whether the answer holds for every further
// folder of the import. Modal; closing it other than with OK skips the folder.
#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/images.h"

class FolderImportDialog : public Dialog {
 public:
  static constexpr int kPathId = 1205;
  static constexpr int kIconId = 1209;
  static constexpr int kFolderOnlyId = 1212;
  static constexpr int kWithSubfoldersId = 1213;
  static constexpr int kSkipId = 1214;
  static constexpr int kForAllId = 1215;

  FolderImportDialog();
  ~FolderImportDialog() override;

  // The checked choice: 0 this folder only, 1 with its sub-folders, 2 skip it.
  LONG choice = 0;
  std::string folderPath;
  // Whether "Do this for all folders found during this import." is ticked.
  int forAll = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;

 private:
  HICON icon_ = nullptr;
};
