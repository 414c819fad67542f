// The property sheet a file manager shows for its items: a general page of the first file (its
// name, type, folder, size and time of change), then the pages of the property-sheet handlers of
// its type (IShellPropSheetExt).
#pragma once

#include <string>
#include <vector>

namespace shellhost {

// Shows the sheet modally until it is closed. The sheet's answer: 1 when something was applied,
// 0 when not, -1 when it could not be shown.
int RunPropertySheet(const std::vector<std::string>& files, std::string* why);

}  // namespace shellhost
