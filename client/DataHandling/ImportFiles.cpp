// The readers of dropped files, folders and shortcuts.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "Common/ClientExceptions.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/DataHandling/DataImport.h"
#include "client/DataHandling/FolderImportDialog.h"
#include "platform/base/files.h"
#include "platform/shell/shell_links.h"
#include "platform/ui/clipboard_formats.h"

namespace {

using FileId = std::pair<uint64_t, uint64_t>;

// The identity of what the path names (links followed, or the link itself).
std::optional<FileId> IdentityOf(const std::string& path, bool followLinks = true) {
  struct stat info {};
  if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
    return std::nullopt;
  return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

bool IsFolder(const std::string& path, bool followLinks = true) {
  struct stat info {};
  return (followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0 &&
         S_ISDIR(info.st_mode);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsShortcut(const std::string& path) { return PathText::IsLinkFile(path) || IsShellLink(path); }

// A regular file, links followed: no device, FIFO or socket.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The path with every link and "." and ".." resolved; empty when it does not exist.
std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Whether the canonical path is the canonical folder or lies below it.
bool LiesInside(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

// The names in a folder, sorted; "." and ".." left out.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

}  // namespace

void DataImport::ImportDroppedFiles(std::string_view dropFiles) {
  try {
    std::vector<std::string> paths;
    for (std::string path : FilesOfDropFiles(std::string(dropFiles))) {
      if (IsShortcut(path)) path = ShortcutTarget(path);
      if (path.empty()) continue;  // a shortcut to nothing makes no object
      if (IsFolder(path))
        ImportFolderWithOptions(path, paths, folderOptions);
      else
        AppendPath(paths, path);
    }
    ImportPathList(paths);
  } catch (const ImportAbandoned&) {
    throw;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    throw;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught parsing files.");
    throw;
  }
}

void DataImport::ImportFolderWithOptions(const std::string& path, std::vector<std::string>& paths,
                                         FolderOptions& options) {
  if (options.ask) {
    const std::shared_ptr<const bool> alive = dialog_.LifeToken();
    FolderImportDialog ask;
    ask.folderPath = path;
    const INT_PTR answer = ask.DoModal(owner);
    if (!*alive) throw ImportAbandoned();
    if (answer != IDOK) return;
    options.mode = ask.choice;
    options.ask = !ask.forAll;
  }
  ImportFolder(path, options.mode, paths);
}

void DataImport::ImportFolder(const std::string& path, LONG mode, std::vector<std::string>& paths) {
  WalkFolder(path, CanonicalPath(path), mode, paths);
}

void DataImport::WalkFolder(const std::string& path, const std::string& root, LONG mode,
                            std::vector<std::string>& paths) {
  if (mode == kSkipFolder) return;
  // A folder reached again (through a link to it or to a folder above it) is read once.
  const std::optional<FileId> folder = IdentityOf(path);
  if (!folder || !foldersSeen_.insert(*folder).second) return;
  if (path.size() + 4 >= PATH_MAX) return;  // its entries' paths could not be named
  for (const std::string& name : NamesIn(path)) {
    std::string item = Joined(path, name);
    const bool itemIsFolder = IsFolder(item, false);
    if (!itemIsFolder && IsShortcut(item)) item = ShortcutTarget(item);
    if (item.empty()) continue;
    if (!itemIsFolder && !IsFolder(item)) {
      if (IsRegularFile(item))
        AppendPath(paths, item);
      else
        REPORT_WARNING("DataImport::ImportFolder: skipped \"%s\", which is no regular file.",
                       item.c_str());
    } else if (mode == kWithSubfolders) {
      // A link leads the walk no further than the dropped folder.
      if (!itemIsFolder && !LiesInside(CanonicalPath(item), root))
        REPORT_WARNING(
            "DataImport::ImportFolder: skipped \"%s\", a link to the folder \"%s\" outside "
            "\"%s\".",
            Joined(path, name).c_str(), item.c_str(), root.c_str());
      else
        WalkFolder(item, root, kWithSubfolders, paths);
    }
  }
}

void DataImport::AppendPath(std::vector<std::string>& paths, const std::string& path) {
  const std::optional<FileId> file = IdentityOf(path);
  if (file && !filesTaken_.insert(*file).second) return;  // the same file by another path
  paths.push_back(path);
}

std::string DataImport::ShortcutTarget(const std::string& path) {
  const std::string target = ResolveShortcut(path);
  if (!target.empty()) return target;
  // A symbolic link to nothing, or a shortcut of the other desktop's form, names nothing here; a
  // desktop entry that is no link to a file is a file of its own (an Internet shortcut, or any
  // other entry).
  if (IsSymbolicLink(path) || !IsShellLink(path)) return {};
  return path;
}

void DataImport::ImportPathList(const std::vector<std::string>& paths) {
  const LONG count = static_cast<LONG>(paths.size());
  dialog_.SetTotal(count, 2 * count);
  try {
    size_t batch = 1;
    for (LONG i = 0; i < count;) i = ImportPathsFrom(paths, i, batch);
  } catch (const StopImportingException&) {
    // Abort: the paths not imported yet stay out.
  }
}

void DataImport::ImportPath(const std::string& path) {
  if (path.empty()) return;
  const GUID known = FindObjectByPath(path);
  if (known != GUID_NULL) {
    AddObject(known);
    return;
  }
  switch (KindOfPath(path)) {
    case PathKind::kShortcut:
      ImportShortcut(path);
      break;
    case PathKind::kInternetShortcut:
      ImportInternetShortcut(path);
      break;
    case PathKind::kPage:
      ImportUrlNoTitle(path);
      break;
    case PathKind::kFile:
      ImportFile(path);
      break;
  }
}

DataImport::PathKind DataImport::KindOfPath(const std::string& path) {
  if (IsSymbolicLink(path)) return PathKind::kShortcut;
  if (PathText::IsUrlFile(path) || !ReadInternetShortcut(path).empty())
    return PathKind::kInternetShortcut;
  if (PathText::IsHtmlFile(path) || PathText::IsXmlFile(path) || PathText::IsTextFile(path))
    return PathKind::kPage;
  if (IsShortcut(path)) return PathKind::kShortcut;
  return PathKind::kFile;
}

void DataImport::ImportShortcut(const std::string& path) {
  // A chain of shortcuts that leads back to one of its own is followed once.
  const std::optional<FileId> shortcut = IdentityOf(path, false);
  if (shortcut && !shortcutsFollowed_.insert(*shortcut).second) return;
  const std::string target = ShortcutTarget(path);
  if (target.empty()) return;
  if (target == path)
    ImportFile(path);
  else
    ImportPath(target);
}

void DataImport::ImportFile(const std::string& path) {
  const GUID known = FindObjectByPath(path);
  if (known != GUID_NULL) {
    AddObject(known);
    return;
  }
  const std::string name = PathText::StripPath(path);
  // FileObjectForPath, knowing that the index has no object for the path.
  FacePtr<FileObjectFace> face = MakeFileObjectFace(path);
  if (!face || face->id == GUID_NULL || face->GetPelItem().IsEmpty()) return;
  AddObject(face->id);
  face->SetName(name);
}

FacePtr<FileObjectFace> DataImport::FileObjectForPath(const std::string& path) {
  const GUID known = FindObjectByPath(path);
  if (known != GUID_NULL) return FacePtr<FileObjectFace>(new FileObjectFace(known));
  return MakeFileObjectFace(path);
}

void DataImport::ImportInternetShortcut(const std::string& path) {
  if (!PathFileExists(path.c_str())) return;
  try {
    const std::string url = ReadInternetShortcut(path);
    if (url.empty()) {
      REPORT_FAILURE("DataImport::ImportInternetShortcut: \"%s\" names no URL.", path.c_str());
      return;
    }
    ImportUrl(url, PathText::RemoveExtension(PathText::StripPath(path)));
  } catch (const ImportAbandoned&) {
    throw;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught making an object.");
  }
}
