// The "cmd" actions of a request on the object it names: activate and print open the object's
// wrapped file with the user's application for it, explore opens the folder that holds the file.
// Nothing runs a program: opening goes through UrlHandler's rules (documents and folders only).
// Details, email and no command do nothing. An object without a wrapped file, an opener refused
// or one that failed at once (the desktop has nothing to open it with) is told to the user in a
// message box; the page is served in any case.
#pragma once

#include "pageserver/TamselUrl/TamselUrl.h"
#include "platform/base/guid.h"

void RunShellCommand(const GUID& id, TamselCommand command);
