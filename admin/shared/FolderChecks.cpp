#include "admin/shared/FolderChecks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Common/PrimaryDB.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/Directory.h"
#include "admin/shared/BackupProps.h"
#include "admin/shared/DatabaseFolders.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"

namespace {

constexpr std::string_view kObjectExtension = ".lin";
constexpr std::string_view kTemporaryMarker = ".tmp~";

bool IsBracedGuid(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const char c = text[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

bool IsWithin(const std::string& inner, const std::string& outer) {
  if (outer == "/") return true;
  return inner == outer ||
         (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
          inner[outer.size()] == '/');
}

// The folders a removal must never take for a database: the root is any folder's ancestor.
std::vector<std::string> ProtectedFolders() {
  std::vector<std::string> folders;
  if (const char* home = std::getenv("HOME"); home && *home) folders.push_back(home);
  folders.push_back(DataFolder());
  folders.push_back(ApplicationDataFolder());
  folders.push_back(DocumentsFolder());
  try {
    if (WebClippingsRegExists()) folders.push_back(WebClippingsPath());
  } catch (const CException&) {
    // A clippings key without a Path names no folder.
  }
  return folders;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Why the folder's entries are not all regular store files (descriptions allowed or not).
std::string WhyNotStoreFiles(const std::string& folder, bool descriptions) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return "it cannot be read";
  while (dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      return "it cannot be read";
    const bool known = IsStoreFileName(name) ||
                       (descriptions && (name == kBackupPropsFile || name == kRegistryPartFile));
    if (!known || !S_ISREG(st.st_mode))
      return "it holds \"" + name + "\", which the store did not make";
  }
  return std::string();
}

std::string WhyNotAFolderOfOurs(const std::string& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return std::string();
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (!S_ISDIR(st.st_mode)) return "it is no folder";
  const std::string resolved = ResolvedPath(folder);
  if (resolved == "/") return "it is the root folder";
  for (const std::string& kept : ProtectedFolders()) {
    if (!kept.empty() && IsWithin(ResolvedPath(kept), resolved))
      return "it is or holds the folder \"" + kept + "\"";
  }
  return std::string();
}

}  // namespace

bool IsStoreFileName(std::string_view name) {
  if (name == "store.journal" || name == "CreateIncomplete") return true;
  if (name.size() < 38 + kObjectExtension.size() || !IsBracedGuid(name.substr(0, 38))) return false;
  const std::string_view rest = name.substr(38);
  if (rest == kObjectExtension) return true;
  return rest.substr(0, kObjectExtension.size()) == kObjectExtension &&
         rest.substr(kObjectExtension.size(), kTemporaryMarker.size()) == kTemporaryMarker;
}

std::string WhyNotADatabaseFolder(const std::string& folder) {
  std::string why = WhyNotAFolderOfOurs(folder);
  struct stat st {};
  if (why.empty() && lstat(folder.c_str(), &st) == 0) why = WhyNotStoreFiles(folder, false);
  return why;
}

std::string WhyNotABackupFolder(const std::string& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return "it is not there";
  std::string why = WhyNotAFolderOfOurs(folder);
  if (why.empty()) why = WhyNotStoreFiles(folder, true);
  if (why.empty() && !PathFileExists((folder + "/" + kBackupPropsFile).c_str()) &&
      !PathFileExists((folder + "/" + kRegistryPartFile).c_str()))
    why = "it holds no description of a backup";
  return why;
}

std::string WhyNotALeftover(const std::string& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return "it is not there";
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (!S_ISDIR(st.st_mode)) return "it is no folder";
  return WhyNotStoreFiles(folder, true);
}

std::string ResolvedPath(const std::string& path) {
  std::string rest = DOSPathString(Directory::Resolve(path)).Canonical().Text();
  std::string tail;
  // Up from the path to the first folder that exists, which realpath resolves.
  for (;;) {
    char resolved[PATH_MAX];
    if (realpath(rest.c_str(), resolved)) {
      std::string head = resolved;
      if (tail.empty()) return head;
      return head == "/" ? tail : head + tail;
    }
    const size_t slash = rest.rfind('/');
    if (slash == std::string::npos || rest == "/") return rest + tail;
    tail = rest.substr(slash) + tail;
    rest = slash == 0 ? "/" : rest.substr(0, slash);
  }
}

bool FoldersNest(const std::string& a, const std::string& b) {
  const std::string first = ResolvedPath(a);
  const std::string second = ResolvedPath(b);
  return IsWithin(first, second) || IsWithin(second, first);
}
