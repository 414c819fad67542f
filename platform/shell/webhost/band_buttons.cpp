/*
 * Builds the list of side-bar buttons by joining two sources: the component categories manager
 * says which classes are info bands, and the "Extensions" keys of both hives say which buttons
 * open them. FindBandButtons() fetches the classes once and passes them through both hives, adding
 * to one shared list, which is also what duplicates are checked against. Unreadable or unsuitable
 * entries are skipped without an error, and an unusable icon only leaves the button without one.
 */
#include "platform/shell/webhost/band_buttons.h"

#include <algorithm>
#include <cstdlib>

#include "platform/com/com.h"
#include "platform/com/comcat.h"
#include "platform/registry/registry.h"
#include "platform/shell/desk_band.h"

namespace webhost {

namespace {

constexpr char kExtensions[] = "Software\\Microsoft\\Internet Explorer\\Extensions";

// Asks for the size first, then for the data. A missing value, one that is not text, or a failed
// read gives an empty string; REG_EXPAND_SZ text comes back unexpanded. The last step cuts at the
// first NUL, so "Fake", stored as 5 bytes, returns 4 characters.
std::string ReadValue(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  std::string text(size, '\0');
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return {};
  text.resize(std::min<size_t>(size, text.size()));
  return std::string(text.c_str());
}

std::string ReadClassesValue(const std::string& path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::string text = ReadValue(key, name);
  RegCloseKey(key);
  return text;
}

std::vector<CLSID> InfoBandClasses() {
  std::vector<CLSID> classes;
  ICatInformation* info = nullptr;
  if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                              IID_OF(ICatInformation), reinterpret_cast<void**>(&info))))
    return classes;
  CATID bands[] = {CATID_InfoBand};
  IEnumCLSID* found = nullptr;
  if (info->EnumClassesOfCategories(1, bands, kAnyCategories, nullptr, &found) == S_OK) {
    CLSID clsid;
    while (found->Next(1, &clsid, nullptr) == S_OK) classes.push_back(clsid);
    found->Release();
  }
  info->Release();
  return classes;
}

void ReadEntries(HKEY root, const std::vector<CLSID>& bands, std::vector<BandButton>* buttons) {
  HKEY extensions = nullptr;
  if (RegOpenKeyEx(root, kExtensions, 0, KEY_READ, &extensions) != ERROR_SUCCESS) return;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // Reset on each turn, because the call overwrites it with the length of the name it found.
    DWORD size = sizeof name;
    const LONG rc = RegEnumKeyEx(extensions, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) continue;
    if (rc != ERROR_SUCCESS) break;
    BandButton button{};
    if (!ParseGuid(std::string(name, size), button.entry)) continue;
    // Only accepted buttons are in the list, so a user's entry that was turned down does not hide
    // the machine's entry of the same GUID.
    if (std::any_of(buttons->begin(), buttons->end(),
                    [&](const BandButton& b) { return b.entry == button.entry; }))
      continue;
    HKEY entry = nullptr;
    if (RegOpenKeyEx(extensions, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
    CLSID kind{};
    const bool opensABar = ParseGuid(ReadValue(entry, "CLSID"), kind) &&
                           kind == CLSID_ExplorerBarButton &&
                           ParseGuid(ReadValue(entry, "BandCLSID"), button.band) &&
                           std::find(bands.begin(), bands.end(), button.band) != bands.end();
    if (opensABar) {
      button.text = ReadValue(entry, "ButtonText");
      // The null name reads the key's default value, the module path. A class without one gives an
      // empty path, and ReadIconValue() then returns no icon.
      const std::string module =
          ReadClassesValue("CLSID\\" + GuidToString(button.band) + "\\InprocServer32", nullptr);
      button.icon = ReadIconValue(ReadValue(entry, "Icon"), module);
      button.hotIcon = ReadIconValue(ReadValue(entry, "HotIcon"), module);
      buttons->push_back(button);
    }
    RegCloseKey(entry);
  }
  RegCloseKey(extensions);
}

}  // namespace

std::vector<BandButton> FindBandButtons() {
  std::vector<BandButton> buttons;
  const std::vector<CLSID> bands = InfoBandClasses();
  if (bands.empty()) return buttons;
  ReadEntries(HKEY_CURRENT_USER, bands, &buttons);
  ReadEntries(HKEY_LOCAL_MACHINE, bands, &buttons);
  return buttons;
}

std::optional<IconResource> ReadIconValue(const std::string& value,
                                          const std::string& bandModule) {
  const size_t comma = value.rfind(',');
  if (comma == std::string::npos || comma + 1 >= value.size() || bandModule.empty())
    return std::nullopt;
  const std::string digits = value.substr(comma + 1);
  // Nine digits at most keep the number, up to 999999999, within the range of the int that atoi
  // returns.
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  IconResource icon{value.substr(0, comma), static_cast<unsigned>(std::atoi(digits.c_str()))};
  if (icon.module != bandModule) return std::nullopt;
  return icon;
}

}  // namespace webhost
