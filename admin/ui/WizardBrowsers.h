// The folder browsers of the wizards that refuse some folders: OK is enabled only for a folder the
// wizard can take, and the status line says why another is refused.
#pragma once

#include <string>

#include "admin/ui/FolderBrowser.h"

// The backup's parent folder: not the database folder nor within it (string 35), one that may be
// written (45), on a disk with space (46).
class BackupParentBrowser final : public FolderBrowser {
 public:
  BackupParentBrowser(HWND owner, std::string initialFolder);

 protected:
  UINT OnSelectionChanged(const std::string& folder) override;
};

// The backup to restore: not the database folder (35), a folder that holds a backup (36).
class BackupChoiceBrowser final : public FolderBrowser {
 public:
  BackupChoiceBrowser(HWND owner, std::string initialFolder);

 protected:
  UINT OnSelectionChanged(const std::string& folder) override;
};

// Let the user choose the parent of the database folder (titled with string 8) or of the clippings
// folder (string 47) in a plain browser that opens at `parent`, which becomes the folder chosen.
// False when the user cancelled, or when the browser failed (reported as `failure`).
bool ChooseDatabaseParent(HWND owner, std::string& parent, const char* failure);
bool ChooseClippingsParent(HWND owner, std::string& parent, const char* failure);
