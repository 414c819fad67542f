/*
 * Turns a path into the class ids registered for it under HKEY_CLASSES_ROOT, and checks whether a
 * class may be loaded. A path first becomes one or two type keys, the specific one ahead of the
 * shared one, and both lookups walk the types in that order. A key that cannot be opened reads as
 * an empty value or an empty list, so a lookup then finds less and reports no error. The lookups
 * do not check installation; that is left to the code that creates the handler.
 */
#include "platform/shell/host/handler_registry.h"

#include <algorithm>

#include "platform/base/files.h"
#include "platform/base/installed_components.h"
#include "platform/com/class_keys.h"
#include "platform/registry/registry.h"

namespace shellhost {

namespace {

// The default string value of a key; empty when there is none.
std::string DefaultValue(HKEY root, const std::string& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
  std::string value;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first query passes no buffer and only learns the type and size, so that the second can
  // read into a string of that size.
  if (RegQueryValueEx(opened, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    value.resize(size);
    if (RegQueryValueEx(opened, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                        &size) != ERROR_SUCCESS)
      value.clear();
    // The value may shrink between the two queries, so the string is cut to what was read. The
    // stored terminator goes too: "abc" read as 4 bytes ends up 3 long.
    value.resize(std::min<size_t>(value.size(), size));
    while (!value.empty() && value.back() == '\0') value.pop_back();
  }
  RegCloseKey(opened);
  return value;
}

std::optional<CLSID> ClassIdOf(const std::string& text) {
  CLSID clsid{};
  if (!ParseGuid(text, clsid)) return std::nullopt;
  return clsid;
}

// The subkeys' names of a key, in name order.
std::vector<std::string> SubkeysOf(const std::string& key) {
  std::vector<std::string> names;
  HKEY opened = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Reset on each turn, because the call overwrites it with the length of the name it returns.
    DWORD length = sizeof name;
    const LONG rc = RegEnumKeyEx(opened, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc == ERROR_SUCCESS) names.emplace_back(name, length);
  }
  RegCloseKey(opened);
  return names;
}

// The types whose handlers the path gets, its own first.
std::vector<std::string> TypesOf(const std::string& path) {
  std::vector<std::string> types;
  const std::string own = ProgIdOf(path);
  if (!own.empty()) types.push_back(own);
  const std::string common = IsDirectory(path) ? "Folder" : "*";
  // A folder's own type is already "Folder", so it is listed once. A file without a ProgID gets
  // "*" alone.
  if (own != common) types.push_back(common);
  return types;
}

}  // namespace

std::string ProgIdOf(const std::string& path) {
  if (IsDirectory(path)) return "Folder";
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot counts only within the last element and with text after it: in "/a.d/readme" the dot at
  // 2 lies before the slash at 4, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot + 1 == path.size())
    return {};
  return DefaultValue(HKEY_CLASSES_ROOT, path.substr(dot));
}

std::vector<CLSID> HandlersFor(const std::string& path, const char* list) {
  std::vector<CLSID> handlers;
  for (const std::string& type : TypesOf(path)) {
    const std::string key = type + "\\" + list;
    for (const std::string& name : SubkeysOf(key)) {
      // A subkey named as a class id stands for that class when it has no value.
      std::optional<CLSID> clsid = ClassIdOf(DefaultValue(HKEY_CLASSES_ROOT, key + "\\" + name));
      // The name is also tried when the value is text that does not parse as a class id.
      if (!clsid) clsid = ClassIdOf(name);
      if (clsid && std::find(handlers.begin(), handlers.end(), *clsid) == handlers.end())
        handlers.push_back(*clsid);
    }
  }
  return handlers;
}

std::optional<CLSID> HandlerFor(const std::string& path, const char* key) {
  // A value that does not parse on the first type falls through to the shared type.
  for (const std::string& type : TypesOf(path))
    if (std::optional<CLSID> clsid = ClassIdOf(DefaultValue(HKEY_CLASSES_ROOT, type + "\\" + key)))
      return clsid;
  return std::nullopt;
}

bool IsInstalledHandler(REFCLSID clsid, std::string* why) {
  ClassServers servers;
  if (FAILED(ReadClassServers(clsid, &servers)) || servers.inprocServer.empty()) {
    *why = "the class " + GuidToString(clsid) + " has no in-process server";
    return false;
  }
  if (!IsInstalledComponent(servers.inprocServer)) {
    *why = "the library " + servers.inprocServer + " of the class " + GuidToString(clsid) +
           " is not installed with Tamsel";
    return false;
  }
  return true;
}

}  // namespace shellhost
