// What a database folder holds, the one rule by which every program, the store's boot and the
// administration (backup, restoration, purge, destruction, the removal of what a crash left) tell
// a database from a folder of the user's. A file is the store's by its content, never by its name
// alone: a file named as one of the store's whose first bytes are not the store's is the user's.
// The administration asks that the folder hold nothing but the store's: at its top, files of the
// store and the private folders of web envelopes, which hold regular files and folders of any
// names; no link and no special file anywhere. Opening the database (a client's session, the
// store's boot) asks less: only that the folder holds a database at all.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/base/guid.h"

// The first bytes of every transaction of the journal "store.journal"
// (docs/formats/store-journal.md).
inline constexpr char kJournalMagic[8] = {'T', 'S', 'L', 'J', 'R', 'N', 'L', '1'};

// Whether the entry `name` of the folder open as folderFd (AT_FDCWD: name is a path) is a file of
// the store: a regular file, not a link, named as one (an object file "{GUID}.lin", a temporary
// file that an earlier store left "{GUID}.lin.tmp~...", the journal "store.journal", the flag of
// an unfinished population "CreateIncomplete"), whose first bytes are those of such a file (a
// compound file's signature, the journal's transaction mark, nothing for the flag) or what a write
// of the store that a crash cut short leaves of them (nothing, zeros, their start). Only the first
// bytes are read.
bool IsStoreFile(int folderFd, const char* name);
// Whether the name is one an earlier store gave its temporary files: "{GUID}.lin.tmp~...".
bool IsStrayTemporaryName(std::string_view name);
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

// Whether the folder holds something but no database: no entry is a file of the store by its own
// first bytes (IsStoreFile, leftovers of a cut-short write aside), and something in it is not the
// store's at all. Such a folder is the user's (the home, the documents folder), named by a record
// made by hand or left stale, and is never opened as the database nor written. A folder that is
// not there or is empty does not, nor does a database folder that also holds stray files, nor one
// that holds only what the store leaves before its first commit point or after a crash (the flag
// of population, an empty journal or one cut short, private folders of web envelopes); a path that
// is no folder does, and so does a folder that cannot be read.
bool HoldsNoDatabase(const std::string& folder);
