// The per-machine settings of an installation that the pages read: the style of the summary pages
// (HKEY_LOCAL_MACHINE\Software\Orvale\Style: "summaryCSS", the style sheet, and "summaryImgRoot",
// the folder of the page images) and the installed documents folders
// (HKEY_LOCAL_MACHINE\Software\Orvale\AppInstall: "StockDescription docs", "Manual docs"), all
// in the installation's share folder (share/tamsel beside bin/ and lib/); and the folder of the
// component libraries in the same install record.
#pragma once

#include <string>

namespace tamsel::setup {

// Writes the settings for the share folder; false, with the reason in *failure, when a key or
// value cannot be written.
bool WriteInstallationSettings(const std::string& shareFolder, std::string* failure);

// Writes the install record's folder of component libraries, the value "Tamsel programs" of
// HKEY_LOCAL_MACHINE\Software\Orvale\AppInstall, which population registers the installed
// components of; false, with the reason in *failure, when it cannot be written.
bool WriteProgramsFolder(const std::string& libraryFolder, std::string* failure);
// Records the web host program "Tamsel Web" in the install record, where the .category files'
// web road finds it.
bool WriteWebHostRecord(const std::string& program, std::string* failure);

}  // namespace tamsel::setup
