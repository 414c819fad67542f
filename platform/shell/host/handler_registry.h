// Where a file manager finds the extensions of the items it shows: the item's type (a folder's
// is "Folder"; a file's is the ProgID its extension's key names) lists them under its "shellex"
// key, and every file also gets those of "*". Only handlers whose library is an installed
// component (platform/base/installed_components.h) are ever loaded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/guid.h"

namespace shellhost {

// The ProgID of the path's type: "Folder" for a folder; for a file the default value of
// HKEY_CLASSES_ROOT\.<extension>; empty when it has none.
std::string ProgIdOf(const std::string& path);

// The class ids under `list` (a key below a type's, such as "shellex\ContextMenuHandlers", each
// subkey's default value) of the path's type, then of "*" (files) or "Folder" (folders), in
// that order without repeats. Values that are no class id are passed over.
std::vector<CLSID> HandlersFor(const std::string& path, const char* list);
// The class id that a single handler key of the path's type names (a "shellex\DropHandler").
std::optional<CLSID> HandlerFor(const std::string& path, const char* key);

// Whether the class's in-process library is an installed component; *why says what is wrong
// when not.
bool IsInstalledHandler(REFCLSID clsid, std::string* why);

}  // namespace shellhost
