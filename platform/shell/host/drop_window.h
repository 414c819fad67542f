// What a file manager does when items are dropped on a file: the file type's drop handler is
// made, loads the file (IPersistFile) and hears the drag (IDropTarget). DropFiles drops a list of
// files as a file manager's own drag offers them; DropWindow shows a small window for the file
// that takes real drags from any program until it is closed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/data_object.h"

namespace shellhost {

// The drop handler of the target's type, loaded with the target; NULL with the reason in *why.
IDropTarget* CreateDropHandler(const std::string& target, std::string* why);

// The drop effects' names, as the host prints them: "copy", "move", "link" or "none".
const char* EffectName(DWORD effect);

// Drags the files over the handler and drops them, offering copy, move and link with no key
// held. The handler's answer to Drop; *effect the effect it chose.
HRESULT DropFiles(IDropTarget* handler, const std::vector<std::string>& files, DWORD* effect);

// Shows the window for the target until the user closes it; each drop's effect is written to
// `out` ("dropped <effect>") as it happens. -1 when the window cannot be shown.
int DropWindow(IDropTarget* handler, const std::string& target, FILE* out);

}  // namespace shellhost
