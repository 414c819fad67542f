/*
 * Writes the steward's fields to the per-user record; the setters first take over what the record
 * already holds.
 */
#include "admin/shared/StewardRecord.h"

#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"

bool StewardRecord::WriteRecord() {
  try {
    WritePrimaryDBRecord(id, description, path);
    return true;
  } catch (const RegKeyError& e) {
    REPORT_EXCEPTION(e);
    e.ReportError();
  }
  return false;
}

void StewardRecord::SetName(const char* newName) {
  name = newName ? newName : "";
  RewriteRecord(true);
}

void StewardRecord::SetDescription(const char* newDescription) {
  description = newDescription ? newDescription : "";
  // False, because reading the record's Desc back would undo the change just made.
  RewriteRecord(false);
}

void StewardRecord::RewriteRecord(bool keepDescription) {
  try {
    if (!PrimaryDBRegExists()) return;
    RegistryKey record = OpenPrimaryDBKey(KEY_READ);
    if (record.HasValue("GUID")) id = guid(record.GetString("GUID"));
    if (record.HasValue("Path")) path = record.GetString("Path");
    if (keepDescription && record.HasValue("Desc")) description = record.GetString("Desc");
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    // Nothing is written after a failed read, so the steward's possibly stale id or path cannot
    // replace the record's.
    return;
  }
  WriteRecord();
}
