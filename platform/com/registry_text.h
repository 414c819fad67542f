// Reading the text values the runtime keeps in the registry (class keys, ProgIDs).
#pragma once

#include <optional>
#include <string>

#include "platform/registry/registry.h"

// The string value `valueName` (NULL: the default value) of root\subKey; an expandable string is
// returned expanded. Nothing when the key or value is missing or is not a string.
std::optional<std::string> ReadRegistryText(HKEY root, const std::string& subKey,
                                            const char* valueName);
