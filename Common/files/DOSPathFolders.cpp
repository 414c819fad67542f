// The folder operations of DOSPathString that follow the folder helpers' own rules: creating the
// missing parents, removing one folder, deleting a tree level by level, searching a folder.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "Common/files/DOSPathString.h"
#include "Common/files/Directory.h"
#include "Common/files/FileErrors.h"
#include "platform/base/syserror.h"

namespace {

DWORD Errno() { return static_cast<DWORD>(ErrorFromErrno(errno)); }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The thread's current folder for the life of the object; the previous one comes back at its end.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& path) { Directory::PushCurrent(path); }
  ~CurrentFolder() {
    if (left_) return;
    try {
      Directory::PopCurrent();
    } catch (...) {
      // The folder to return to has gone meanwhile; its entry has left the stack all the same.
    }
  }
  // Returns to the previous folder now.
  void Leave() {
    left_ = true;
    Directory::PopCurrent();
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  bool left_ = false;
};

// Calls visit(name, stat) for each entry of the current folder but "." and ".."; a false answer
// stops the walk. DirectoryError for the folder when it cannot be read.
template <class Visit>
void ForEachEntry(Visit visit) {
  const std::string folder = Directory::Current();
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) throw DirectoryError(folder, Errno());
  while (dirent* entry = readdir(dir.get())) {
    if (IsDotName(entry->d_name)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!visit(std::string(entry->d_name), st)) return;
  }
}

}  // namespace

bool DOSPathString::HasFreeSpace() const {
  struct statvfs vfs {};
  if (statvfs(Directory::Resolve(path_).c_str(), &vfs) != 0) throw FileError(Errno());
  return vfs.f_bavail > 0;
}

void DOSPathString::EnsureExists() const {
  if (path_.empty()) return;
  const std::string full = Directory::Resolve(path_);
  struct stat st {};
  if (lstat(full.c_str(), &st) == 0) return;
  const size_t slash = path_.rfind('/');
  if (slash != std::string::npos && slash > 0) DOSPathString(path_.substr(0, slash)).EnsureExists();
  if (mkdir(full.c_str(), 0777) != 0 && errno != EEXIST) throw DirectoryCreateError(path_, Errno());
}

BOOL DOSPathString::RemoveDirectory() const {
  if (rmdir(Directory::Resolve(path_).c_str()) != 0) throw DirectoryRemoveError(path_, Errno());
  return TRUE;
}

BOOL DOSPathString::DeleteTree() const {
  const std::string full = Directory::Resolve(path_);
  struct stat st {};
  if (lstat(full.c_str(), &st) != 0) return 0;
  CurrentFolder inside(full);
  try {
    ForEachEntry([&](const std::string& name, const struct stat& entry) {
      if (S_ISDIR(entry.st_mode)) {
        DOSPathString(full + "/" + name).DeleteTree();
      } else if (unlink((Directory::Current() + "/" + name).c_str()) != 0) {
        throw DirectoryRemoveError(path_, Errno());
      }
      return true;
    });
  } catch (const CException&) {
    // What is left of this level stays; removing the folder below says that it failed.
  }
  inside.Leave();
  return RemoveDirectory();
}

bool DOSPathString::ContainsFileMatching(const std::string& pattern) const {
  const std::string wildcard = pattern == "*.*" ? "*" : pattern;
  CurrentFolder inside(path_);
  bool found = false;
  ForEachEntry([&](const std::string& name, const struct stat& entry) {
    found = !S_ISDIR(entry.st_mode) && fnmatch(wildcard.c_str(), name.c_str(), 0) == 0;
    return !found;
  });
  return found;
}

DOSPathString DOSPathString::CurrentDirectory() { return DOSPathString(Directory::Current()); }
