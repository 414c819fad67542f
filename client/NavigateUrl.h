// The tamsel: URLs that show a category or object through the page server:
// "tamsel://navigate?id={GUID}" with, when a command is given, "&cmd=<command>".
#pragma once

#include <string>
#include <string_view>

#include "platform/base/guid.h"

// The URL with the GUID in registry form and the command (none when empty).
std::string BuildNavigateUrl(const GUID& id, std::string_view command);
// The command of the index: 0 "details", 1 "activate", 2 "print", 3 "email", 4 "explore"; any
// other index gives no command.
std::string BuildNavigateUrlForCommand(const GUID& id, int commandIndex);
