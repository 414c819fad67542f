// The per-user record of the object database under HKEY_CURRENT_USER: the key
// Software\Orvale\Curator\ObjectStores\Primary, whose values GUID (the database id), Desc (its
// description) and Path (the database folder) describe the one database of the user (named
// "Primary" after its key); the ObjectStores key's value "Last backup" (the newest backup
// folder); and the key ObjectStores\Web clippings, whose value Path names the folder of web
// clippings. All values are strings.
#pragma once

#include <string>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/guid.h"
#include "Common/RegistryKey.h"
#include "Common/files/DOSPathString.h"
#include "platform/base/hresult.h"

// Whether the record's key exists.
bool PrimaryDBRegExists();
// The record's key, created when missing.
RegistryKey PrimaryDBKey(REGSAM access);
// The record's key; throws RegKeyError (REGDB_E_KEYMISSING, "retrieving the database Registry
// key") when it is missing.
RegistryKey OpenPrimaryDBKey(REGSAM access);
// Whether the record has a Path value.
bool PrimaryDBPathRegExists();
// The Path value (expanded when stored as REG_EXPAND_SZ); throws RegKeyError.
CoTaskString GetPrimaryDBPath();
// Whether the record names a folder or file that exists.
bool PrimaryDBExists();
// The folder the record names when it is there but holds no database (HoldsNoDatabase,
// Common/files/DatabaseContent.h): a folder of the user's, which is neither opened as the database
// nor written. Empty when the record names no folder, a missing or empty one, or a database
// folder. Throws RegKeyError.
std::string PrimaryDBFolderWithoutDatabase();
// The same, reported when there is such a folder, for a program that tells the user
// (NoDatabaseInFolderText, Common/ClientExceptions.h); empty also when the record cannot be read
// (reported). Nothing is thrown.
std::string FolderWithoutDatabaseToTell();

// Writes "GUID" (the id's text), "Desc" and "Path", in that order, creating the key when missing;
// a record cut short has no Path and counts as no database. Throws RegKeyError.
void WritePrimaryDBRecord(const GUID& id, const std::string& description, const std::string& path);

// "Primary".
std::string PrimaryDBName();
// The Desc and GUID values (a text that reads as no GUID is reported by the GUID reader and gives
// GUID_NULL), and the Path value as a path. Throw RegKeyError when the key or value is missing.
std::string PrimaryDBDesc();
guid PrimaryDBGuid();
DOSPathString PrimaryDBPath();
// PrimaryDBPathRegExists and the path exists on disk.
bool PrimaryDBPathExists();

// The ObjectStores and Web clippings keys for reading; RegKeyError (REGDB_E_KEYMISSING,
// "retrieving the ObjectStores Registry key" / "retrieving the Web clippings Registry key") when
// missing.
RegistryKey OpenObjectStoresKey();
RegistryKey OpenWebClippingsKey();
// Whether the ObjectStores key holds "Last backup"; its value (RegKeyError when missing).
bool LastBackupExists();
std::string LastBackupPath();
// Writes "Last backup", the ObjectStores key created when missing. Throws RegKeyError.
void SetLastBackupPath(const std::string& path);
// The ObjectStores key with full access, created when missing. Throws RegKeyError.
RegistryKey ObjectStoresKey();
// Removes the record (the Primary key with all it holds) and, with alsoBackupAndClippings, the
// Web clippings key and "Last backup" (failures of these two are passed over); then the
// ObjectStores key and each key above it that is left empty. Throws RegKeyError.
void DeletePrimaryDBRecord(bool alsoBackupAndClippings);
// Whether the Web clippings key exists; its Path value (RegKeyError when missing); writing it,
// the key created when missing.
bool WebClippingsRegExists();
std::string WebClippingsPath();
void SetWebClippingsPath(const std::string& path);
