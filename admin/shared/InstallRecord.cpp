/*
 * Collects the data of install record values whose names contain a given word.
 */
#include "admin/shared/InstallRecord.h"

#include <cctype>

#include "Common/RegistryKey.h"

namespace {
// The longest value name the registry keeps.
constexpr DWORD kLongestValueName = 16383;
}  // namespace

std::vector<std::string> InstallRecordFolders(std::string_view word) {
  RegistryKey record;
  record.Open(HKEY_LOCAL_MACHINE, kInstallRecordKey, KEY_READ);
  std::vector<std::string> folders;
  const DWORD count = record.NumValues();
  for (DWORD i = 0; i < count; ++i) {
    std::string name = record.ValueName(i, kLongestValueName);
    // Only the name is lowered, so word must come in lower case. The unsigned char cast keeps
    // tolower defined for bytes above 127.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find(word) != std::string::npos) folders.push_back(record.ValueDataAt(i));
  }
  return folders;
}
