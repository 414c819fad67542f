// The installed-components manifest: the build writes "tamsel-components.list" into the library
// folder of the installation (the folder that holds the platform's own libraries), one component
// library a line, as its path relative to that folder; blank lines and lines beginning with '#'
// are ignored. Hosts and drivers that load libraries by a name or a path found in the registry,
// on a command line or in stored data load only libraries listed there, and only when the file is
// a regular file that others cannot write (nor the manifest).
#pragma once

#include <string>

#include "platform/base/types.h"

// The folder of the installation's libraries, canonical.
std::string InstalledLibraryFolder();

// The canonical path of the listed library that `pathOrName` names: a name without '/' is looked
// for in the library folder, a path is resolved (links followed) and must be a listed file. Empty
// when it names no listed library, when the file is no regular file or is writable by others, or
// when the manifest is missing, unreadable or writable by others.
std::string InstalledComponentPath(const std::string& pathOrName);
inline bool IsInstalledComponent(const std::string& pathOrName) {
  return !InstalledComponentPath(pathOrName).empty();
}

// LoadLibrary of the installed component that `pathOrName` names. NULL when it is none
// (GetLastError() ERROR_ACCESS_DENIED; the file is then never opened) or cannot be loaded
// (ERROR_MOD_NOT_FOUND, with the loader's reason in LastModuleError()).
HMODULE LoadInstalledLibrary(const std::string& pathOrName);
