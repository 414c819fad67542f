// The machine's install record, HKEY_LOCAL_MACHINE\Software\Orvale\AppInstall: string values
// whose names the installer chooses. A value whose name, in lower case, contains " programs"
// names a folder of component libraries; one that contains " docs" a folder of documents with its
// StockWebProps.xml. A name may contain both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr char kInstallRecordKey[] = "Software\\Orvale\\AppInstall";
inline constexpr char kProgramsWord[] = " programs";
inline constexpr char kDocsWord[] = " docs";

// The folders of the values whose lower-cased names contain `word`, in the key's value order.
// Throws RegKeyError when the key cannot be read.
std::vector<std::string> InstallRecordFolders(std::string_view word);
