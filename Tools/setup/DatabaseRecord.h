// The per-user database record (HKEY_CURRENT_USER\Software\Orvale\Curator\ObjectStores\Primary,
// string values "GUID", "Desc" and "Path") and the default place of the database folder.
#pragma once

#include <string>

#include "platform/base/guid.h"

namespace tamsel::setup {

// "Category database" in "Orvale" in the per-user data folder.
std::string DefaultDatabaseFolder();

// Writes the record: the database id, the description "The category database of the current
// user." and the folder. "Path" is written last, so a record cut short counts as no database.
// false when a value cannot be written.
bool WriteDatabaseRecord(const std::string& folder, const GUID& databaseID);

// Makes the folder (with its parents) and a record naming it, with a new database id. false when
// either cannot be made.
bool CreateDatabase(const std::string& folder);

}  // namespace tamsel::setup
