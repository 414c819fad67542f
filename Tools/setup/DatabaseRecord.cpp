/*
 * Creates the database folder and the registry record that points to it. CreateDatabase prepares
 * folder and id, then leaves the record to WriteDatabaseRecord, which turns a registry exception
 * into false.
 */
#include "Tools/setup/DatabaseRecord.h"

#include "Common/PrimaryDB.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"

namespace tamsel::setup {

namespace {
constexpr char kDescription[] = "The category database of the current user.";
}  // namespace

std::string DefaultDatabaseFolder() { return DataFolder() + "/Orvale/Category database"; }

bool WriteDatabaseRecord(const std::string& folder, const GUID& databaseID) {
  try {
    RegistryKey record = PrimaryDBKey(KEY_ALL_ACCESS);
    record.SetString("GUID", GuidToString(databaseID));
    record.SetString("Desc", kDescription);
    record.SetString("Path", folder);
    return true;
  } catch (const RegKeyError&) {
    return false;
  }
}

bool CreateDatabase(const std::string& folder) {
  GUID id{};
  // The folder comes first, so no record is written for a folder that could not be made.
  if (!CreateDirectories(folder) || FAILED(CoCreateGuid(&id))) return false;
  return WriteDatabaseRecord(folder, id);
}

}  // namespace tamsel::setup
