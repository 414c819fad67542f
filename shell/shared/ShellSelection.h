// What the file manager hands an extension: the selected files (CF_HDROP of the selection's data
// object, each name whole, however long), the command a menu invocation names, and the command
// strings of a menu item.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/shell/shell_extensions.h"

namespace ShellSelection {

// The files of the data object's CF_HDROP, in order; nothing when it offers none. False when the
// data object offers CF_HDROP but its list cannot be read.
bool Files(IDataObject* data, std::vector<std::string>* files);

// Whether the path's extension (after its last dot) is "category", whatever the case.
bool IsCategoryFile(const std::string& path);

// The command an invocation names: an offset, or a verb (the wide verb of a wide record,
// converted). The caller's record is only read.
struct Command {
  std::optional<UINT> offset;
  std::string verb;
};
Command CommandOf(const CMINVOKECOMMANDINFO* info);

// GetCommandString for a menu of one command at offset 0 with this verb and help text: E_INVALIDARG
// for another offset; the verb or help text copied (cut to the buffer, in the kind's width) for
// those kinds; S_OK without a copy for a validation and any other kind.
HRESULT CommandString(UINT_PTR offset, UINT kind, LPSTR buffer, UINT size, const char* verb,
                      const char* help);

}  // namespace ShellSelection
