// Writing the registry entries of a file-manager extension: a key's default or named string
// value, the key and its missing parents made. Failures throw RegKeyError (Common/RegistryKey.h).
#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace ShellRegistration {

// key: a path below root with '\' separators; name NULL or "" for the default value.
void SetValue(HKEY root, const std::string& key, const char* name, const std::string& value);
// The key alone, made when it is missing.
void MakeKey(HKEY root, const std::string& key);

}  // namespace ShellRegistration
