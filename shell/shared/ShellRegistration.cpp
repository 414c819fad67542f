/*
 * Thin wrappers over RegistryKey, whose Create opens an existing key or makes it, so repeating a
 * registration simply writes the same values again.
 */
#include "shell/shared/ShellRegistration.h"

#include "Common/RegistryKey.h"

namespace ShellRegistration {

void SetValue(HKEY root, const std::string& key, const char* name, const std::string& value) {
  RegistryKey written;
  written.Create(root, key.c_str(), KEY_ALL_ACCESS);
  written.SetString(name && *name ? name : nullptr, value);
}

void MakeKey(HKEY root, const std::string& key) {
  RegistryKey made;
  made.Create(root, key.c_str(), KEY_ALL_ACCESS);
}

}  // namespace ShellRegistration
