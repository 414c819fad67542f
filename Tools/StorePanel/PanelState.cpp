/*
 * Takes one reading of the database and turns it into display texts. The record and the folder are
 * checked first, and the later steps depend on them: the GUID and location need the record, the
 * file count needs a folder that holds a database. The last backup is read independently of both.
 */
#include "Tools/StorePanel/PanelState.h"

#include <sys/stat.h>

#include "Common/PathText.h"
#include "Common/PrimaryDB.h"
#include "Tools/StorePanel/DatabaseFiles.h"
#include "Tools/StorePanel/SizeText.h"

namespace {

constexpr char kNoneRecorded[] = "<none recorded>";
constexpr char kBackupProps[] = "BackupProps.xml";

void ReadLastBackup(PanelState& state) {
  try {
    struct stat status {};
    if (LastBackupExists()) {
      const std::string folder = LastBackupPath();
      // The backup's date is the modification time of this file, so a recorded backup whose file
      // is gone counts as none.
      if (stat((folder + "/" + kBackupProps).c_str(), &status) == 0) {
        state.backupDate = PathText::FormatTime(status.st_mtime, "%x %X");
        state.backupFolder = folder;
        return;
      }
    }
    state.backupDate = kNoneRecorded;
    state.backupFolder = kNoneRecorded;
  } catch (const RegKeyError&) {
    // Unknown: the dialog keeps what it showed.
  }
}

}  // namespace

PanelState ReadPanelState() {
  PanelState state;
  state.record = PrimaryDBRegExists();
  state.folder = PrimaryDBExists();
  state.recordState = state.record ? "exists" : "doesn't exist";
  state.guidText = state.record ? PrimaryDBGuid().AsString() : "--";
  state.location = state.record ? PrimaryDBPath().Text() : "--";
  state.folderState = state.folder ? "exists" : "doesn't exist";
  state.fileCount = "--";
  state.spaceUsed = "--";
  if (state.folder) state.folderWithoutDatabase = PrimaryDBFolderWithoutDatabase();
  if (!state.folderWithoutDatabase.empty()) {
    state.folderState = "holds no category database";
  } else if (state.folder) {
    // A folder that cannot be read leaves both texts at "--".
    if (std::optional<DatabaseFiles> files = CountDatabaseFiles(PrimaryDBPath().Text())) {
      state.fileCount = std::to_string(files->count);
      state.spaceUsed = SizeText(files->bytes, 1);
    }
  }
  ReadLastBackup(state);
  return state;
}
