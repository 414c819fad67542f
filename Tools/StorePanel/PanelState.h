// What the management dialog shows of the database: the record and the folder, where the database
// lives, its GUID, its database files and the last backup, read afresh for each refresh.
#pragma once

#include <optional>
#include <string>

struct PanelState {
  bool record = false;      // the record's key exists
  bool folder = false;      // its Path names something that exists
  std::string recordState;  // "exists" / "doesn't exist"
  std::string guidText;     // the record's GUID, "--" without a record
  std::string location;     // the record's Path, "--" without a record
  std::string folderState;  // "exists" / "doesn't exist" / "holds no category database"
  std::string fileCount;    // the number of database files, "--" without a database's folder
  std::string spaceUsed;    // their size text, "--" without a database's folder
  // The record's folder when it holds something but no database (a folder of the user's, which
  // no action may take for the database); empty otherwise.
  std::string folderWithoutDatabase;
  // The last backup's date ("%x %X" of its BackupProps.xml) and folder, "<none recorded>" for
  // none; nothing when the registry could not be read (the dialog keeps what it showed).
  std::optional<std::string> backupDate;
  std::optional<std::string> backupFolder;

  // Whether the dialog offers destruction (a record or a folder) rather than creation.
  bool Present() const { return record || folder; }
  // Whether backup and repair are offered.
  bool Ready() const { return record && folder && folderWithoutDatabase.empty(); }
};

// Reads the record, counts the folder's database files and finds the last backup. Throws what
// reading the record throws (RegKeyError): the dialog reports it and shows what it has.
PanelState ReadPanelState();
