// What a database folder holds, the one rule by which the administration (backup, restoration,
// purge, destruction, the removal of what a crash left) and the recovery of a restoration cut
// short tell a database from a folder of the user's: at its top, regular files of the store and
// the private folders of web envelopes, which hold regular files and folders of any names; no
// link and no special file anywhere. Opening the database (a client's session, the store's boot)
// asks less: only that the folder holds a database at all.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/guid.h"

// Whether the name is one the store gives a file of a database folder: an object file
// "{GUID}.lin", a temporary file that an earlier store left ("{GUID}.lin.tmp~..."), the journal
// "store.journal", or the flag of an unfinished population "CreateIncomplete".
bool IsStoreFileName(std::string_view name);
// The path of the object file of the object `id` in the database folder.
std::string ObjectFilePath(const std::string& folder, const GUID& id);
// Whether the name is one a web envelope gives its private folder in the database folder: "X" and
// the braced GUID of its object.
bool IsPrivateFolderName(std::string_view name);

// Why the folder does not hold what a database folder holds, as a phrase ("it holds \"notes\",
// which the store did not make"); empty when it does (an empty folder does). `alsoAtTop`: names
// of further regular files allowed at its top (a backup's description).
std::string WhyNotDatabaseContent(const std::string& folder,
                                  std::initializer_list<std::string_view> alsoAtTop = {});

// Whether the folder holds something but no database: none of its entries is a regular file of
// the store (IsStoreFileName). Such a folder is the user's (the home, the documents folder), named
// by a record made by hand or left stale, and is never opened as the database nor written. A
// folder that is not there or is empty does not, nor does a database folder that also holds stray
// files; a path that is no folder does, and so does a folder that cannot be read.
bool HoldsNoDatabase(const std::string& folder);
