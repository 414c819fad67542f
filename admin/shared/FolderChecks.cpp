/*
 * Decides whether a folder may be taken for a database, a backup or a leftover, answering with a
 * phrase that says why not, or with an empty string. The database and backup checks first rule out
 * links, non-folders and folders that hold a protected one, then leave the contents to
 * WhyNotDatabaseContent. Paths are compared only after ResolvedPath has made them absolute and
 * followed their links.
 */
#include "admin/shared/FolderChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "Common/PrimaryDB.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/Directory.h"
#include "admin/shared/BackupProps.h"
#include "admin/shared/DatabaseFolders.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"

namespace {

// Expects resolved paths. The character after the common prefix must be a slash, so "/a/bc" is not
// within "/a/b", while "/a/b/c" is.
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

std::string WhyNotAFolderOfOurs(const std::string& folder) {
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and the link test below could not
  // succeed.
  if (lstat(folder.c_str(), &st) != 0) return std::string();
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (!S_ISDIR(st.st_mode)) return "it is no folder";
  const std::string resolved = ResolvedPath(folder);
  if (resolved == "/") return "it is the root folder";
  for (const std::string& kept : ProtectedFolders()) {
    // Only a folder that is or contains a protected one is refused. With the home folder
    // "/home/u", "/home" is refused but "/home/u/db" passes.
    if (!kept.empty() && IsWithin(ResolvedPath(kept), resolved))
      return "it is or holds the folder \"" + kept + "\"";
  }
  return std::string();
}

}  // namespace

std::string WhyNotADatabaseFolder(const std::string& folder) {
  std::string why = WhyNotAFolderOfOurs(folder);
  struct stat st {};
  // An empty answer also comes for a folder that is not there, so its presence is tested again
  // before its contents are looked at.
  if (why.empty() && lstat(folder.c_str(), &st) == 0) why = WhyNotDatabaseContent(folder);
  return why;
}

std::string WhyNotABackupFolder(const std::string& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return "it is not there";
  std::string why = WhyNotAFolderOfOurs(folder);
  if (why.empty()) why = WhyNotDatabaseContent(folder, {kBackupPropsFile, kRegistryPartFile});
  // Either description file is enough; the call above merely permits both among the contents.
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
  return WhyNotDatabaseContent(folder, {kBackupPropsFile, kRegistryPartFile});
}

// realpath fails on a path that does not fully exist, so missing parts move from rest to tail
// until it succeeds. If only "/data" exists, "/data/x/y" leaves "/y", then "/x/y" in tail, and the
// answer is "/data" plus "/x/y". A head of "/" is dropped, as tail already begins with a slash.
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
