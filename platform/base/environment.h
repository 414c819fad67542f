// Environment variables and the user's folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

std::optional<std::string> GetEnvironmentVariable(const char* name);

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();

// Replaces each %NAME% by the variable's value. %USERPROFILE% is the home folder. An unknown
// variable, and a lone %, stay as written.
std::string ExpandEnvironmentText(std::string_view text);

// The classic form: writes the expansion and its terminator into dst when it fits and returns the
// characters needed including the terminator (so a call with size 0 asks for the size).
DWORD ExpandEnvironmentStrings(LPCSTR src, LPSTR dst, DWORD size);
