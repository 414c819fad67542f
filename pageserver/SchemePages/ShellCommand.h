// The "cmd" actions of a request on the object it names: activate and print open the object's
// wrapped file with the user's application for it, explore opens the folder that holds the file.
// Nothing runs a program: opening goes through UrlHandler's rules (documents and folders only).
// Details, email and no command do nothing; so does an object without a wrapped file. Failures
// are swallowed; the page is served in any case.
#pragma once

#include "pageserver/TamselUrl/TamselUrl.h"
#include "platform/base/guid.h"

void RunShellCommand(const GUID& id, TamselCommand command);
