// The shell's special folders, by their CSIDL numbers: the per-user application-data folder is
// the data folder of per-user state (platform/base/userdirs.h), the documents folder the user's
// XDG documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else the home folder); with
// TAMSEL_HOME set, its "documents" folder. The templates folder, whose files the file managers'
// "New" menus offer, is XDG_TEMPLATES_DIR (else ~/Templates); with TAMSEL_HOME, its "templates".
#pragma once

#include <string>

#include "platform/base/types.h"

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// The folder's path in *path; with `create` (or CSIDL_FLAG_CREATE) it is made when missing.
// FALSE for another CSIDL, or when the folder was to be made and could not be.
BOOL SHGetSpecialFolderPath(HWND owner, std::string* path, int csidl, BOOL create);
