// Which folders a root lookup URI may name. A web envelope creates and removes folders under its
// root, so a root from stored data is used only when it lies inside the user's clippings folder
// or inside a folder of installed documents; any other root is refused.
#pragma once

#include <string>
#include <vector>

namespace RootConfinement {

// The folders roots may lie in: the user's clippings folder, and every folder that a string value
// of HKEY_LOCAL_MACHINE\Software\Orvale\AppInstall or of a key below it names (a path or a file
// URL). Unreadable keys and values are left out.
std::vector<std::string> PermittedFolders();

// Whether `folder` (a path) lies in `outer` or is it, both taken with their links resolved as far
// as they exist and the rest of the path normalised. False for empty or relative paths.
bool LiesWithin(const std::string& folder, const std::string& outer);

// Whether `folder` lies within one of PermittedFolders.
bool IsPermittedRoot(const std::string& folder);

}  // namespace RootConfinement
