/*
 * Does the file system work on a path: makes, removes and copies folder trees, tests containment,
 * and joins path text. Removal and copying walk depth first with a stack of open folder handles,
 * and reach entries by name relative to those handles, so renaming a parent folder during a walk
 * does not change which folder is worked on. Containment is decided on paths resolved by RealPath.
 * Failed system calls leave their reason in errno, which Errno converts for the thrown error, so
 * it has to be read before another call can change it.
 */
#include "Common/files/DOSPathString.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Common/PathText.h"
#include "Common/files/FileCopy.h"
#include "Common/files/FileErrors.h"
#include "platform/base/files.h"
#include "platform/base/syserror.h"

namespace {

DWORD Errno() { return static_cast<DWORD>(ErrorFromErrno(errno)); }

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The folder at `name` inside the open folder `parent` (AT_FDCWD: a path), opened without
// following a link.
DirHandle OpenFolderAt(int parent, const char* name) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  // Once fdopendir succeeds the DIR owns the descriptor and closedir releases it; only after a
  // failure is it still ours to close.
  if (!dir) close(fd);
  return DirHandle(dir);
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool IsWithin(const std::string& inner, const std::string& outer) {
  if (inner.compare(0, outer.size(), outer) != 0) return false;
  // A matching prefix is not enough: "/a/bc" starts with "/a/b" but is not below it, so the next
  // character must be "/". The root is excepted because its own text already ends with the
  // separator.
  return inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/';
}

// Copies the regular file `name` of the open folder `from` into the open folder `to`, replacing
// an entry of that name: the bytes go to a new file that is then renamed over it, so a link of
// that name is replaced, never written through. False with errno set on failure.
bool CopyFileBetween(int from, int to, const char* name) {
  int in = openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return false;
  }
  std::string temporary;
  int out = -1;
  // O_EXCL refuses a name already in use, so each EEXIST moves on to the next number, up to 100
  // tries; another error ends the loop at once. The temporary file lies in the destination folder
  // itself because a rename cannot cross file systems.
  for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
    temporary = std::string(".") + name + ".copy~" + std::to_string(getpid()) + "-" +
                std::to_string(attempt);
    out = openat(to, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 st.st_mode & 0777);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = CopyBytes(in, out) >= 0;
  close(in);
  // A delayed write error may surface only at close, so its result is checked before the rename
  // replaces the old file.
  if (close(out) != 0) ok = false;
  if (ok && renameat(to, temporary.c_str(), to, name) == 0) return true;
  // The cleanup may overwrite errno, and the caller reports the reason from it.
  const int saved = errno;
  unlinkat(to, temporary.c_str(), 0);
  errno = saved;
  return false;
}

}  // namespace

DOSPathString& DOSPathString::Append(const std::string& part) {
  if (part.empty()) return *this;
  if (!path_.empty() && path_.back() != '/') path_ += '/';
  size_t start = 0;
  // Leading separators are dropped only when something precedes them: "a" with "/b" gives "a/b",
  // but an empty path with "/b" stays absolute.
  if (!path_.empty())
    while (start < part.size() && part[start] == '/') ++start;
  path_.append(part, start, std::string::npos);
  return *this;
}

DOSPathString DOSPathString::Combined(const std::string& part) const {
  DOSPathString copy(*this);
  return copy.Append(part);
}

void DOSPathString::CreateDirectories() const {
  if (path_.empty() || !::CreateDirectories(path_)) throw DirectoryCreateError(path_, Errno());
}

void DOSPathString::RemoveTree() const {
  struct stat st {};
  if (lstat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw DirectoryRemoveError(path_, Errno());
  }
  if (!S_ISDIR(st.st_mode)) {
    if (unlink(path_.c_str()) != 0) throw DirectoryRemoveError(path_, Errno());
    return;
  }
  // Folders still being emptied, innermost last, each with its path for the error.
  struct Level {
    DirHandle dir;
    std::string path;
  };
  std::vector<Level> levels;
  DirHandle top = OpenFolderAt(AT_FDCWD, path_.c_str());
  if (!top) throw DirectoryRemoveError(path_, Errno());
  levels.push_back({std::move(top), path_});
  // Each pass handles one entry of the innermost folder. A subfolder is pushed and emptied first;
  // a folder with no entries left is popped and then removed through its parent. Depth costs one
  // open descriptor per level, not call stack.
  while (!levels.empty()) {
    // This reference holds only until the stack changes: push_back may move the elements and
    // pop_back destroys this one, so it is taken anew on each pass.
    Level& level = levels.back();
    const int fd = dirfd(level.dir.get());
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart.
    errno = 0;
    dirent* entry = readdir(level.dir.get());
    if (!entry) {
      if (errno != 0) throw DirectoryRemoveError(level.path, Errno());
      // The path is moved out before pop_back destroys its level. The folder "/t/a/b" is then
      // removed as "b" within the open "/t/a"; the top folder has no parent on the stack and is
      // removed by its whole path.
      std::string done = std::move(level.path);
      levels.pop_back();
      const int parent = levels.empty() ? AT_FDCWD : dirfd(levels.back().dir.get());
      const std::string name = levels.empty() ? done : done.substr(done.rfind('/') + 1);
      if (unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0)
        throw DirectoryRemoveError(done, Errno());
      continue;
    }
    if (IsDotName(entry->d_name)) continue;
    const std::string childPath = level.path + "/" + entry->d_name;
    // Without AT_SYMLINK_NOFOLLOW a link to a folder would look like a folder here instead of
    // going to unlinkat as a link.
    if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      throw DirectoryRemoveError(childPath, Errno());
    if (S_ISDIR(st.st_mode)) {
      DirHandle child = OpenFolderAt(fd, entry->d_name);
      if (!child) throw DirectoryRemoveError(childPath, Errno());
      levels.push_back({std::move(child), childPath});
    } else if (unlinkat(fd, entry->d_name, 0) != 0) {
      throw DirectoryRemoveError(childPath, Errno());
    }
  }
}

bool DOSPathString::IsEmptyFolder() const {
  DirHandle dir(opendir(path_.c_str()));
  if (!dir) return true;
  while (dirent* entry = readdir(dir.get()))
    if (!IsDotName(entry->d_name)) return false;
  return true;
}

std::string DOSPathString::ToFileUrl() const {
  return "file://" + PathText::PercentEncode(path_, "/-_.~");
}

bool DOSPathString::LiesWithin(const std::string& folder) const {
  const std::string inner = RealPath(path_);
  const std::string outer = RealPath(folder);
  return !inner.empty() && !outer.empty() && IsWithin(inner, outer);
}

void DOSPathString::CopyFolderTo(const std::string& destination, bool recurse) const {
  const std::string source = RealPath(path_);
  const std::string target = RealPath(destination);
  if (source.empty()) throw DirectoryCopyError(path_, Errno());
  if (target.empty()) throw DirectoryCopyError(path_, Errno());
  // Both directions are tested: with the target inside the source, the walk could meet its own
  // copies and descend into them. IsWithin also holds for equal paths, which refuses copying a
  // folder onto itself.
  if (IsWithin(target, source) || IsWithin(source, target))
    throw DirectoryCopyError(path_, static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The folders being copied, innermost last: a source folder and its destination, both open.
  struct Level {
    DirHandle from;
    DirHandle to;
  };
  std::vector<Level> levels;
  {
    DirHandle from = OpenFolderAt(AT_FDCWD, source.c_str());
    DirHandle to = OpenFolderAt(AT_FDCWD, target.c_str());
    if (!from || !to) throw DirectoryCopyError(path_, Errno());
    levels.push_back({std::move(from), std::move(to)});
  }
  while (!levels.empty()) {
    // The descriptors belong to the handles on the stack. They stay valid across the push_back
    // below, which moves the handles without closing them.
    const int from = dirfd(levels.back().from.get());
    const int to = dirfd(levels.back().to.get());
    dirent* entry = readdir(levels.back().from.get());
    if (!entry) {
      levels.pop_back();
      continue;
    }
    if (IsDotName(entry->d_name)) continue;
    struct stat st {};
    if (fstatat(from, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      throw DirectoryCopyError(path_, Errno());
    if (S_ISDIR(st.st_mode)) {
      if (!recurse) continue;
      // An existing entry is accepted so that the copy merges into a folder already there; if it
      // is not a folder, opening it below fails.
      if (mkdirat(to, entry->d_name, 0755) != 0 && errno != EEXIST)
        throw DirectoryCopyError(path_, Errno());
      DirHandle subFrom = OpenFolderAt(from, entry->d_name);
      // Opened without following a link: a link of that name on the destination side fails.
      DirHandle subTo = OpenFolderAt(to, entry->d_name);
      if (!subFrom || !subTo) throw DirectoryCopyError(path_, Errno());
      levels.push_back({std::move(subFrom), std::move(subTo)});
    } else if (S_ISREG(st.st_mode)) {
      if (!CopyFileBetween(from, to, entry->d_name)) throw DirectoryCopyError(path_, Errno());
    }
  }
}
