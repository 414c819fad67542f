// The steps by which the administration puts whole folders in place: renames that never replace
// what is there, the exchange of two folders in one step, and the flushes that make a copy and a
// rename last before anything that depends on them is done. Failures throw FileError with the
// system's code.
#pragma once

#include <functional>
#include <string>

// Renames `from` to `to`, which must not exist (FileError ERROR_ALREADY_EXISTS when it does).
// Where the file system cannot refuse in the same step, the name is looked at first.
void RenameNoReplace(const std::string& from, const std::string& to);
// Exchanges the two folders in one step; false, and nothing changed, when the file system cannot.
bool ExchangeFolders(const std::string& a, const std::string& b);
// Flushes a folder's names (the files made, renamed and removed in it).
void SyncFolder(const std::string& folder);
// Flushes everything written to the file system that holds the path.
void SyncFileSystemOf(const std::string& path);
// The folder that holds the path ("/" for a folder in the root).
std::string ParentOf(const std::string& path);

// Tests: makes ExchangeFolders answer false (as on a file system that cannot exchange) and
// RenameNoReplace look first.
void SetFolderExchangeForTesting(bool supported);
// Tests: a hook called before each move of RenameNoReplace and ExchangeFolders, with its two
// paths (a test ends the process there); none by default.
using FolderMoveHook = std::function<void(const std::string& from, const std::string& to)>;
void SetFolderMoveHookForTesting(FolderMoveHook hook);
