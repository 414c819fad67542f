/*
 * Stores an installation's folders and programs as string values under two HKEY_LOCAL_MACHINE
 * keys. The exported writers only compose paths and pass them to one helper, which turns an
 * exception from the registry writes into a false result with a reason. Values go in one after
 * another with no undo, so after a failure the earlier ones can remain.
 */
#include "Tools/setup/InstallationSettings.h"

#include <initializer_list>
#include <utility>

#include "Common/RegistryKey.h"

namespace tamsel::setup {

namespace {

void WriteValues(const char* key,
                 std::initializer_list<std::pair<const char*, std::string>> values) {
  RegistryKey settings;
  settings.Create(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS);
  for (const auto& [name, value] : values) settings.SetString(name, value);
}

// Writes the values; false, with the reason in *failure, when one cannot be written.
bool TryWriteValues(const char* key,
                    std::initializer_list<std::pair<const char*, std::string>> values,
                    std::string* failure) {
  try {
    WriteValues(key, values);
    return true;
  } catch (const CException& e) {
    char reason[512];
    // The reason is optional here: with a null failure the caller still gets the false result.
    if (failure)
      *failure = e.GetErrorMessage(reason, sizeof reason)
                     ? "cannot write the installation settings: " + std::string(reason)
                     : "cannot write the installation settings";
  } catch (...) {
    if (failure) *failure = "cannot write the installation settings";
  }
  return false;
}

}  // namespace

bool WriteInstallationSettings(const std::string& shareFolder, std::string* failure) {
  // The && stops at the first failure, so AppInstall is not touched when Style fails and *failure
  // keeps that reason. A shareFolder of /opt/t/share gives /opt/t/share/Style/summary.css; a
  // trailing slash would appear doubled.
  return TryWriteValues("Software\\Orvale\\Style",
                        {{"summaryCSS", shareFolder + "/Style/summary.css"},
                         {"summaryImgRoot", shareFolder + "/Style/images"}},
                        failure) &&
         TryWriteValues("Software\\Orvale\\AppInstall",
                        {{"StockDescription docs", shareFolder + "/Documents/StockDescription"},
                         {"Manual docs", shareFolder + "/Documents/Manual"}},
                        failure);
}

bool WriteProgramsFolder(const std::string& libraryFolder, std::string* failure) {
  return TryWriteValues("Software\\Orvale\\AppInstall", {{"Tamsel programs", libraryFolder}},
                        failure);
}

bool WriteWebHostRecord(const std::string& program, std::string* failure) {
  return TryWriteValues("Software\\Orvale\\AppInstall", {{"Tamsel Web", program}}, failure);
}

}  // namespace tamsel::setup
