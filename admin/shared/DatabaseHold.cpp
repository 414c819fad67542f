#include "admin/shared/DatabaseHold.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Common/DatabaseLock.h"
#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/DatabaseSiblings.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/CuratorAdminFace.h"
#include "admin/shared/FolderChecks.h"
#include "admin/shared/HtmlMsgBoxWrapper.h"
#include "platform/base/messagebox.h"

namespace {

// How long a server asked to stop before the work started is waited for at first.
constexpr DWORD kClosingWaitMs = 500;
constexpr char kBackupCopyValue[] = "Backup being made";

// Removes a leftover folder (or a link left under its name, which is not followed).
void RemoveLeftover(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode)) {
    if (unlink(path.c_str()) != 0)
      REPORT_FAILURE("The link \"%s\" could not be removed.", path.c_str());
    return;
  }
  const std::string why = WhyNotALeftover(path);
  if (!why.empty()) {
    REPORT_FAILURE("\"%s\" is left alone: %s.", path.c_str(), why.c_str());
    return;
  }
  try {
    DOSPathString(path).DeleteTree();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
}

// Whether the record names the folder.
bool RecordNames(const std::string& folder) {
  try {
    return PrimaryDBPathRegExists() && PrimaryDBPath().Text() == folder;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    return false;
  }
}

// False, after the message, when the record names a folder there that does not look like a
// database; nothing is started on it.
bool RefuseRecordedFolder(const std::string& action) {
  std::string folder, why;
  try {
    if (!PrimaryDBPathExists()) return true;
    folder = PrimaryDBPath().Text();
    why = WhyNotADatabaseFolder(folder);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    return true;
  }
  if (why.empty()) return true;
  REPORT_FAILURE("\"%s\" is refused: %s.", folder.c_str(), why.c_str());
  const std::string caption = "Unable to " + action + ".";
  HtmlMsgBoxWrapper::Show(
      ErrorAndMessage::FormatString(kStrNotADatabaseFolder, folder.c_str(), why.c_str()).c_str(),
      caption.c_str(), MB_ICONEXCLAMATION, "");
  return false;
}

}  // namespace

bool StopServerUnlessInUse(const std::string& action) {
  if (!RefuseRecordedFolder(action)) return false;
  CuratorAdminFace server;
  if (!server.HasNoSessions()) {
    server.ReportInUse(action);
    return false;
  }
  server.ForceShutdown();
  return true;
}

DatabaseHold::DatabaseHold(const std::string& action) {
  lock_ = HoldDatabase(true, kClosingWaitMs);
  if (lock_) return;
  CuratorAdminFace server;
  if (!server.HasNoSessions()) {
    server.ReportInUse(action);
    throw CancelException();
  }
  server.ForceShutdown();
  lock_ = HoldDatabase(true, kShutdownWaitMs);
  if (lock_) return;
  REPORT_FAILURE("The database lock stayed held by another program.");
  server.ReportInUse(action);
  throw CancelException();
}

void RemoveLeftovers(const std::string& databaseFolder) {
  if (!databaseFolder.empty()) {
    // A ready copy is finished only where the record looks for the database.
    if (RecordNames(databaseFolder)) FinishInterruptedSwap(databaseFolder, true);
    for (const std::string& sibling : MarkedSiblings(databaseFolder)) RemoveLeftover(sibling);
  }
  try {
    RegistryKey stores = ObjectStoresKey();
    if (!stores.HasValue(kBackupCopyValue)) return;
    RemoveLeftover(stores.GetString(kBackupCopyValue));
    stores.DeleteValue(kBackupCopyValue);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
}

void RecordBackupCopy(const std::string& copyFolder) {
  ObjectStoresKey().SetString(kBackupCopyValue, copyFolder);
}

void ForgetBackupCopy() {
  try {
    ObjectStoresKey().DeleteValue(kBackupCopyValue);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
}
