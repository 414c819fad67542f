// Program files: what opening a document must never start. A file is a program when its name or
// its content makes it one of the desktop's program types (desktop entries, executables and
// libraries, scripts, installers and packages, archives that a runtime starts), whatever its name
// claims, or when it is a regular file with an execute bit.
#pragma once

#include <string>

// Whether the path names a program: by the MIME types that the shared MIME database gives for its
// name and (for a regular file) for its content, by a name ending in ".desktop" (case ignored),
// and by the execute bits; links are followed and their targets judged too. A device, FIFO or
// socket counts as a program (it is nothing a viewer opens). A path that does not exist is judged
// by its name.
bool IsProgramFile(const std::string& path);
