// The checks the administration makes before it removes, replaces or fills a folder: whether a
// folder looks like a database folder or a backup of one, and whether two folders nest.
//
// What a database folder holds is the one rule of Common/files/DatabaseContent.h; a backup holds
// the same and its description at its top.
#pragma once

#include <string>

#include "Common/files/DatabaseContent.h"

// Why the folder cannot be taken for a database folder, as a phrase ("it is a link"), or empty
// when it can: it is no link, neither the root, the home folder, the data folder, the documents
// folder nor the clippings folder, nor a folder that holds one of them, and it holds what a
// database folder holds (or nothing). A folder that is not there gives empty (nothing in it is
// touched).
std::string WhyNotADatabaseFolder(const std::string& folder);
// The same for a backup folder, which must be there and also hold its description
// (BackupProps.xml or RegistryPart.txt).
std::string WhyNotABackupFolder(const std::string& folder);

// The same for a folder that a crash left of the administration's work (a backup's or
// restoration's copy, a database on its way out): no link, holding what a database folder holds
// and perhaps a backup's description.
std::string WhyNotALeftover(const std::string& folder);

// Whether one folder lies within the other, or both are one: the paths made absolute against the
// thread's current folder, with links resolved as far as the folders exist.
bool FoldersNest(const std::string& a, const std::string& b);
// The path made absolute, with "." and ".." resolved and the links of the part that exists.
std::string ResolvedPath(const std::string& path);
