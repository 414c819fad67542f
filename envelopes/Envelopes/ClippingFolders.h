// The disk side of clipping folders: claiming a new folder under a root so that no two envelopes
// ever share one, replacing a folder's contents by a complete copy, and putting single files into
// a folder. Nothing here follows a symbolic link at the name it writes or removes. Failures
// throw the folder errors of Common/files/FileErrors.h.
#pragma once

#include <cstdint>
#include <string>

namespace ClippingFolders {

// Creates the root (with its parents) and then a new folder in it named `base`, or, when an entry
// of that name exists, `base`-1, `base`-2 and so on; each name is taken by creating it, so a name
// that another process takes at the same moment is skipped. The name taken. Throws
// DirectoryCreateError.
std::string ClaimFolder(const std::string& root, const std::string& base);

// Whether an entry of that path exists (a link counts, and is not followed).
bool EntryExists(const std::string& path);

// The canonical path of an existing folder; empty when it cannot be resolved.
std::string Canonical(const std::string& path);

// Replaces the contents of `folder` (which exists) by a copy of the contents of `source`, with
// its subfolders: the copy is made in a new folder beside `folder`, which takes its place only
// when complete; the old contents go after that. On failure `folder` is as it was and the partial
// copy is gone. Throws DirectoryCopyError.
void ReplaceContents(const std::string& folder, const std::string& source);

// Copies the regular file at `from` (not a link) to a new entry `to`; fails when `to` exists or
// the file holds more than `maxBytes`. The bytes copied, or -1.
int64_t CopyNewFile(const std::string& from, const std::string& to, uint64_t maxBytes);

// The path, relative to `folder`, of the regular file at `path` (".." taken as written) when it
// lies inside the folder and no link stands on the way to it; empty otherwise.
std::string FileInside(const std::string& folder, const std::string& path);

// The size of a regular file; 0 when there is none.
uint64_t FileSize(const std::string& path);

}  // namespace ClippingFolders
