/*
 * Decides, each time the selection changes in a wizard's folder browser, whether OK is enabled and
 * what the status line says. The checks run in order and the first that fails gives the reason
 * shown. The plain choosers further down make no such checks and turn cancelling and exceptions
 * into a false result.
 */
#include "admin/ui/WizardBrowsers.h"

#include <unistd.h>

#include "Common/ErrorAndMessage.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/FolderChecks.h"

namespace {

// The database folder, when there is one.
std::string DatabaseFolder() {
  try {
    if (PrimaryDBPathExists()) return PrimaryDBPath().Text();
  } catch (const CException& e) {
    // A failed lookup is reported and then counts as no database, so callers skip their comparison
    // with it.
    REPORT_EXCEPTION(e);
  }
  return std::string();
}

// A null reason accepts the folder and clears an earlier refusal's text; the returned flags name
// both fields as changed.
UINT Refuse(FolderBrowser& browser, const char* why) {
  browser.enableOK = why == nullptr;
  browser.status = why ? why : "";
  return FolderBrowser::kUpdateEnableOK | FolderBrowser::kUpdateStatus;
}

}  // namespace

BackupParentBrowser::BackupParentBrowser(HWND owner, std::string initialFolder)
    : FolderBrowser(owner, kStrChooseBackupParent, std::move(initialFolder)) {}

UINT BackupParentBrowser::OnSelectionChanged(const std::string& folder) {
  const std::string database = DatabaseFolder();
  // Nesting alone does not refuse a folder; its resolved path must also be at least as long as the
  // database's. With the database at /a/db (5 characters), /a/db/x (7) is refused, while its
  // parent /a (2) passes.
  if (!database.empty() && FoldersNest(folder, database) &&
      ResolvedPath(database).size() <= ResolvedPath(folder).size())
    return Refuse(*this, kStrIsDatabaseFolder);
  if (access(folder.c_str(), W_OK) != 0) return Refuse(*this, kStrNotWritable);
  try {
    if (!DOSPathString(folder).HasFreeSpace()) return Refuse(*this, kStrNoSpace);
  } catch (const CException& e) {
    // When the space check throws, the folder is still accepted.
    REPORT_EXCEPTION(e);
  }
  return Refuse(*this, nullptr);
}

BackupChoiceBrowser::BackupChoiceBrowser(HWND owner, std::string initialFolder)
    : FolderBrowser(owner, kStrChooseBackup, std::move(initialFolder)) {}

UINT BackupChoiceBrowser::OnSelectionChanged(const std::string& folder) {
  const std::string database = DatabaseFolder();
  if (!database.empty() && ResolvedPath(folder) == ResolvedPath(database))
    return Refuse(*this, kStrIsDatabaseFolder);
  if (!WhyNotABackupFolder(folder).empty()) return Refuse(*this, kStrNotABackup);
  return Refuse(*this, nullptr);
}

namespace {

bool ChooseFolder(HWND owner, const std::string& title, std::string& folder, const char* failure) {
  try {
    FolderBrowser browser(owner, title, folder);
    // Assigned only once Browse returns, so an exception leaves the caller's folder as it was.
    folder = browser.Browse();
    return true;
  } catch (const CancelledException&) {
    // The folder stays.
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    // The caller's text is used only for exceptions that neither handler above catches.
    REPORT_CAUGHT("%s", failure);
  }
  return false;
}

}  // namespace

bool ChooseDatabaseParent(HWND owner, std::string& parent, const char* failure) {
  const std::string title =
      ErrorAndMessage::FormatString(kStrChooseDatabaseParent, kDatabaseFolderName);
  return ChooseFolder(owner, title, parent, failure);
}

bool ChooseClippingsParent(HWND owner, std::string& parent, const char* failure) {
  return ChooseFolder(owner, kStrChooseClippingsParent, parent, failure);
}
