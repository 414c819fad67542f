// The description a backup folder holds of the database it copies: BackupProps.xml, a props file
// (XMLPropList.h) with the root "database-backup", or, in backups of older versions,
// RegistryPart.txt, four lines of text.
#pragma once

#include <cstdint>
#include <string>

#include "admin/shared/XMLPropList.h"
#include "platform/base/guid.h"

inline constexpr char kBackupPropsFile[] = "BackupProps.xml";
inline constexpr char kRegistryPartFile[] = "RegistryPart.txt";
inline constexpr char kBackupPropsRoot[] = "database-backup";
inline constexpr char kBackupPropsSystemId[] = "BackupPropsDTD 2001-04-08.xml";
inline constexpr char kBackupPropsVersion[] = "1";
// No description is larger: a larger file is refused before it is read.
inline constexpr uint64_t kMaxBackupDescriptionBytes = 1 << 20;

// The text of BackupProps.xml: the XML declaration, the document type, and the elements
// props-version ("1"), database-name, database-description, database-ID (the GUID's registry
// text) and database-directory, in that order.
std::string BackupPropsText(const std::string& name, const std::string& description, const GUID& id,
                            const std::string& directory);

// Empties the list and reads the folder's description into it: RegistryPart.txt when the folder
// holds one, else BackupProps.xml. RegistryPart.txt's lines ("Version 1" exactly, the name, the
// description, the id) become props-version "1", database-name, database-description and
// database-ID. FileError when the file cannot be opened; ParseError when it cannot be read or is
// larger than kMaxBackupDescriptionBytes (then nothing of it is read).
void ReadBackupProps(const std::string& folder, XMLPropList& props);

// The decoded value of the first element of that name; empty when there is none.
std::string PropValue(const XMLPropList& props, const char* name);
