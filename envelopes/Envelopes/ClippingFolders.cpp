/*
 * Works directly on the file system, and lets the system call itself decide wherever another
 * process could interfere: mkdir claims a name, an exclusive open creates a file, and a rename
 * puts a finished copy in place. ReplaceContents builds its copy first and then hands it to
 * Exchange, so the folder's old contents are removed last. The folder operations report failure by
 * throwing, the file helpers by -1, 0 or an empty string.
 */
#include "envelopes/Envelopes/ClippingFolders.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "Common/files/DOSPathString.h"
#include "Common/files/FileCopy.h"
#include "Common/files/FileErrors.h"
#include "platform/base/syserror.h"

namespace ClippingFolders {

namespace {

DWORD Errno() { return static_cast<DWORD>(ErrorFromErrno(errno)); }

// Enough alternatives for any folder a user keeps; beyond them the root is taken as broken.
constexpr int kMaxAlternatives = 100000;

// Puts `copy` in the place of `folder`, and the old folder at `copy`: in one step where the file
// system can, else by two renames.
bool Exchange(const std::string& copy, const std::string& folder) {
  if (renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0)
    return true;
  // Only these two codes mean that the exchange itself is unsupported; any other error is a real
  // failure, and the slower way is not tried.
  if (errno != EINVAL && errno != ENOSYS) return false;
  const std::string old = copy + ".old";
  if (rename(folder.c_str(), old.c_str()) != 0) return false;
  if (rename(copy.c_str(), folder.c_str()) != 0) {
    // The caller reads errno after a failure, and the rename that puts the old folder back could
    // overwrite it.
    const int saved = errno;
    rename(old.c_str(), folder.c_str());
    errno = saved;
    return false;
  }
  return rename(old.c_str(), copy.c_str()) == 0;
}

}  // namespace

std::string ClaimFolder(const std::string& root, const std::string& base) {
  DOSPathString(root).CreateDirectories();
  for (int n = 0; n <= kMaxAlternatives; ++n) {
    const std::string name = n == 0 ? base : base + "-" + std::to_string(n);
    const std::string path = DOSPathString(root).Combined(name).Text();
    // There is no separate check for existence, since another process could take the name between
    // check and creation. With "Tart" and "Tart-1" present, the third mkdir succeeds and "Tart-2"
    // is returned. Errors other than EEXIST would recur for each name, so they end the search.
    if (mkdir(path.c_str(), 0777) == 0) return name;
    if (errno != EEXIST) throw DirectoryCreateError(path, Errno());
  }
  throw DirectoryCreateError(DOSPathString(root).Combined(base).Text(),
                             static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::string Canonical(const std::string& path) {
  if (path.empty()) return {};
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

void ReplaceContents(const std::string& folder, const std::string& source) {
  // mkdtemp fills in the X's in this string. The copy stands beside the folder so that both are on
  // one file system, which rename requires.
  std::string copy = folder + ".sync~XXXXXX";
  if (!mkdtemp(copy.data())) throw DirectoryCopyError(source, Errno());
  try {
    DOSPathString(source).CopyFolderTo(copy, true);
  } catch (...) {
    // An error while cleaning up is swallowed so that the rethrow below reports the one that
    // stopped the copy.
    try {
      DOSPathString(copy).RemoveTree();
    } catch (...) {
    }
    throw;
  }
  struct stat st {};
  // mkdtemp makes the folder accessible to its owner only, so the old folder's permission bits are
  // carried over before the swap.
  if (stat(folder.c_str(), &st) == 0) chmod(copy.c_str(), st.st_mode & 07777);
  // The complete copy and the old folder change places in one step.
  if (!Exchange(copy, folder)) {
    // Taken before the cleanup, which can change errno.
    const DWORD code = Errno();
    try {
      DOSPathString(copy).RemoveTree();
    } catch (...) {
    }
    throw DirectoryCopyError(source, code);
  }
  // Now the old contents; a failure here leaves a stray folder, never a missing copy.
  try {
    DOSPathString(copy).RemoveTree();
  } catch (...) {
  }
}

int64_t CopyNewFile(const std::string& from, const std::string& to, uint64_t maxBytes) {
  const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return -1;
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that is read even if
  // the path is replaced meanwhile.
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
    close(in);
    return -1;
  }
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return -1;
  }
  // The limit is passed on here too, because the file can grow after its size was checked.
  const int64_t copied = CopyBytes(in, out, maxBytes);
  bool ok = copied >= 0;
  close(in);
  // A delayed write error may surface only at close, so the copy counts as good only after that.
  // The unlink below can't hit an earlier file, as O_EXCL made this one.
  if (close(out) != 0) ok = false;
  if (ok) return copied;
  unlink(to.c_str());
  return -1;
}

std::string FileInside(const std::string& folder, const std::string& path) {
  if (folder.empty() || path.empty()) return {};
  // Purely textual: for folder "/c/tart", "/c/tart/img/../a.png" gives "a.png", while
  // "/c/plum/a.png" gives "../plum/a.png" and the folder itself gives ".", both refused below.
  const std::filesystem::path relative =
      std::filesystem::path(path).lexically_normal().lexically_relative(
          std::filesystem::path(folder).lexically_normal());
  if (relative.empty() || relative.is_absolute() || *relative.begin() == ".." ||
      *relative.begin() == ".")
    return {};
  std::string at = folder;
  struct stat st {};
  for (auto part = relative.begin(); part != relative.end(); ++part) {
    at += "/" + part->string();
    if (lstat(at.c_str(), &st) != 0) return {};
    const bool last = std::next(part) == relative.end();
    // lstat reports a link as a link, so one at any step fails the directory or regular-file test.
    if (last ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) return {};
  }
  return relative.string();
}

uint64_t FileSize(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace ClippingFolders
