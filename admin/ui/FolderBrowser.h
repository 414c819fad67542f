// FolderBrowser: the shell's folder browser (platform/ui/folder_browser.h) as an object, with
// hooks for the initial and the changed selection. A hook answers an update mask: what to do to
// the dialog afterwards.
//
//   class WritableFolderBrowser : public FolderBrowser {
//     UINT OnSelectionChanged(const std::string& folder) override {
//       enableOK = access(folder.c_str(), W_OK) == 0;
//       status = enableOK ? "" : "You cannot write to this folder.";
//       return kUpdateEnableOK | kUpdateStatus;
//     }
//   };
#pragma once

#include <string>

#include "platform/ui/folder_browser.h"

class FolderBrowser {
 public:
  static constexpr UINT kUpdateEnableOK = 1;   // OK enabled or disabled by enableOK
  static constexpr UINT kUpdateSelection = 2;  // the initial folder selected
  static constexpr UINT kUpdateStatus = 4;     // the status line shows `status`

  // Browse flags 5 (folders only, with a status line), image -1, no status, OK flag clear.
  FolderBrowser(HWND owner, std::string title, std::string initialFolder);
  virtual ~FolderBrowser() = default;

  // Runs the dialog; the path of the folder chosen. CancelledException when the user cancels.
  std::string Browse();

  HWND owner;
  std::string title;
  std::string initialFolder;
  UINT flags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  std::string displayName;  // the chosen folder's name, after Browse
  int image = -1;
  std::string status;
  bool enableOK = false;

 protected:
  // The dialog is up: the initial folder is selected.
  virtual UINT OnInitialized() { return kUpdateSelection; }
  // The selection changed to `folder`: nothing by default.
  virtual UINT OnSelectionChanged(const std::string& folder) {
    (void)folder;
    return 0;
  }
  // A typed name was refused: nothing by default.
  virtual UINT OnValidateFailed() { return 0; }

  // Applies an update mask to the dialog's window.
  void ApplyUpdate(HWND window, UINT mask);

 private:
  static int Callback(HWND window, UINT message, LPARAM lParam, LPARAM data);
};
