// The per-user record of the object database: the key
// Software\Orvale\Curator\ObjectStores\Primary under HKEY_CURRENT_USER, whose value Path names
// the database folder.
#pragma once

#include "Common/COM/CoTaskString.h"
#include "Common/RegistryKey.h"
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
