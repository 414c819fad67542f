/*
 * Works out the database and clippings folders from a chosen parent, and the parents offered by
 * default, from the system's special folders and the recorded clippings path.
 */
#include "admin/shared/DatabaseFolders.h"

#include "Common/PrimaryDB.h"
#include "platform/shell/special_folders.h"

namespace {

std::string SpecialFolder(int csidl) {
  std::string path;
  // A failed lookup gives an empty string; FALSE asks that the folder not be created.
  return SHGetSpecialFolderPath(nullptr, &path, csidl, FALSE) ? path : std::string();
}

}  // namespace

std::string ApplicationDataFolder() { return SpecialFolder(CSIDL_APPDATA); }

std::string DocumentsFolder() { return SpecialFolder(CSIDL_PERSONAL); }

DOSPathString DatabaseFolderIn(const std::string& parent) {
  DOSPathString folder(parent);
  // The comparison is of exact text, so the same folder spelled with a trailing slash gets no
  // maker folder.
  if (parent == ApplicationDataFolder()) folder.Append(kMakerFolderName);
  return folder.Append(kDatabaseFolderName);
}

DOSPathString ClippingsFolderIn(const std::string& parent) {
  return DOSPathString(parent).Append(kClippingsFolderName);
}

std::string DefaultDatabaseParent() { return ApplicationDataFolder(); }

std::string DefaultClippingsParent() {
  try {
    if (WebClippingsRegExists()) {
      const std::string recorded = WebClippingsPath();
      // "/data/ArkClippings" gives "/data" and "/ArkClippings" gives "/"; an empty or relative
      // path falls through to the documents folder.
      const size_t slash = recorded.rfind('/');
      if (!recorded.empty() && recorded[0] == '/' && slash != std::string::npos)
        return slash == 0 ? "/" : recorded.substr(0, slash);
    }
  } catch (const CException&) {
    // A key without a Path: the default stands.
  }
  return DocumentsFolder();
}
