// StewardRecord: what the steward object knows of the database it administers (its id, name,
// description and folder) and the writing of the per-user record from it (Common/PrimaryDB.h).
// It holds no open key between calls.
#pragma once

#include <string>

#include "platform/base/guid.h"

class StewardRecord {
 public:
  // The database id; name, description and path empty.
  explicit StewardRecord(const GUID& id) : id(id) {}

  // Writes "GUID", "Desc" and "Path" from the steward. A registry failure is reported ("CException
  // caught") and shown in the exception's error box; false then. Never throws.
  bool WriteRecord();
  // Set the name or description (NULL: empty). With a record in place, it is written again with
  // the record's own GUID and Path (and its Desc, for SetName): the record the user has keeps
  // naming its database. Without a record nothing is written. Never throw.
  void SetName(const char* newName);
  void SetDescription(const char* newDescription);

  GUID id;
  std::string name;
  std::string description;
  std::string path;

 private:
  // Takes the record's GUID, Path and (keepDescription) Desc, then WriteRecord; nothing without
  // a record.
  void RewriteRecord(bool keepDescription);
};
