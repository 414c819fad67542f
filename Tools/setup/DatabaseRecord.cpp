#include "Tools/setup/DatabaseRecord.h"

#include "platform/base/files.h"
#include "platform/base/userdirs.h"
#include "platform/registry/registry.h"

namespace tamsel::setup {

namespace {
constexpr char kRecordKey[] = "Software\\Orvale\\Curator\\ObjectStores\\Primary";
constexpr char kDescription[] = "The category database of the current user.";
}  // namespace

std::string DefaultDatabaseFolder() { return DataFolder() + "/Orvale/Category database"; }

bool WriteDatabaseRecord(const std::string& folder, const GUID& databaseID) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::string values[][2] = {
      {"GUID", GuidToString(databaseID)}, {"Desc", kDescription}, {"Path", folder}};
  LONG rc = ERROR_SUCCESS;
  for (const auto& [name, text] : values) {
    if (rc != ERROR_SUCCESS) break;
    rc = RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
  }
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool CreateDatabase(const std::string& folder) {
  GUID id{};
  if (!CreateDirectories(folder) || FAILED(CoCreateGuid(&id))) return false;
  return WriteDatabaseRecord(folder, id);
}

}  // namespace tamsel::setup
