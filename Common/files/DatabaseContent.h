// What a database folder holds, the one rule by which the administration (backup, restoration,
// purge, destruction, the removal of what a crash left) and the recovery of a restoration cut
// short tell a database from a folder of the user's: at its top, regular files of the store and
// the private folders of web envelopes, which hold regular files and folders of any names; no
// link and no special file anywhere.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Whether the name is one the store gives a file of a database folder: an object file
// "{GUID}.lin", a temporary file that an earlier store left ("{GUID}.lin.tmp~..."), the journal
// "store.journal", or the flag of an unfinished population "CreateIncomplete".
bool IsStoreFileName(std::string_view name);
// Whether the name is one a web envelope gives its private folder in the database folder: "X" and
// the braced GUID of its object.
bool IsPrivateFolderName(std::string_view name);

// Why the folder does not hold what a database folder holds, as a phrase ("it holds \"notes\",
// which the store did not make"); empty when it does (an empty folder does). `alsoAtTop`: names
// of further regular files allowed at its top (a backup's description).
std::string WhyNotDatabaseContent(const std::string& folder,
                                  std::initializer_list<std::string_view> alsoAtTop = {});
