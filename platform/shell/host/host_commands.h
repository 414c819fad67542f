// The verbs of tamsel-shellhost, each driving the file-manager extensions as a file manager
// does. Each answers the program's exit code: 0 done, 2 when nothing could be done (the reason
// written to standard error).
#pragma once

#include <string>
#include <vector>

namespace shellhost {

// The handlers' menu at the pointer; the command chosen runs.
int ShowMenu(const std::vector<std::string>& files);
// The menu's items as text, one a line: "<offset>\t<text>\t<states>" (states: "default" and
// "grayed", comma-separated), "-" for a separator.
int ListItems(const std::vector<std::string>& files);
// A command by its offset (a number) or its verb.
int InvokeCommand(const std::string& command, const std::vector<std::string>& files);
// The default command, as a double click runs it.
int OpenDefault(const std::vector<std::string>& files);
// The file's tip.
int ShowTip(const std::string& file);
// The files dropped on the target (2 when it took none of them); without files, a window for the
// target that takes drags.
int DropOn(const std::string& target, const std::vector<std::string>& files);
// The property sheet: a general page of the file, then the handlers' pages.
int ShowProperties(const std::vector<std::string>& files);

}  // namespace shellhost
