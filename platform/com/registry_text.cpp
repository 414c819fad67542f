/*
 * Reads a text value with two queries, one for its size and one for its data.
 */
#include "platform/com/registry_text.h"

#include <cstring>
#include <vector>

#include "platform/base/environment.h"

std::optional<std::string> ReadRegistryText(HKEY root, const std::string& subKey,
                                            const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  LONG rc = RegQueryValueEx(key, valueName, nullptr, &type, nullptr, &size);
  // The extra zero byte keeps the buffer non-empty and terminated even when size is 0.
  std::vector<char> data(size + 1, '\0');
  if (rc == ERROR_SUCCESS)
    rc = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // Cuts at the first zero byte: "abc" stored as 4 bytes gives 3 characters.
  std::string text(data.data(), strnlen(data.data(), size));
  if (type == REG_EXPAND_SZ) text = ExpandEnvironmentText(text);
  return text;
}
