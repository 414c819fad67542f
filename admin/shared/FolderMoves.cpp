/*
 * Moves whole folders by rename or exchange and flushes the results to disk. Both moves call the
 * test hook and then try renameat2; where that is unsupported, RenameNoReplace falls back to a
 * look and a plain rename, while ExchangeFolders returns false and leaves the choice to its
 * caller. Neither move flushes anything, so callers that need it to last must use the Sync
 * functions.
 */
#include "admin/shared/FolderMoves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "Common/files/FileErrors.h"
#include "admin/shared/Descriptor.h"
#include "platform/base/syserror.h"

namespace {

// Changed only by the testing setter: an unsupported answer is not remembered, so the next move,
// perhaps on another file system, tries renameat2 again.
std::atomic<bool> exchangeSupported{true};
FolderMoveHook moveHook;

void BeforeMove(const std::string& from, const std::string& to) {
  if (moveHook) moveHook(from, to);
}

// renameat2's flags; an answer of EINVAL or ENOSYS says the file system cannot do it.
int Rename2(const std::string& from, const std::string& to, unsigned flags) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

}  // namespace

void RenameNoReplace(const std::string& from, const std::string& to) {
  BeforeMove(from, to);
  if (exchangeSupported) {
    if (Rename2(from, to, RENAME_NOREPLACE) == 0) return;
    if (!Unsupported(errno)) throw FileError();
  }
  struct stat st {};
  // A plain rename silently replaces an existing empty folder, so the target is looked at first.
  if (lstat(to.c_str(), &st) == 0) throw FileError(static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  if (std::rename(from.c_str(), to.c_str()) != 0) throw FileError();
}

bool ExchangeFolders(const std::string& a, const std::string& b) {
  if (!exchangeSupported) return false;
  BeforeMove(a, b);
  if (Rename2(a, b, RENAME_EXCHANGE) == 0) return true;
  if (Unsupported(errno)) return false;
  throw FileError();
}

void SyncFolder(const std::string& folder) {
  Descriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || fsync(fd.get()) != 0) throw FileError();
}

void SyncFileSystemOf(const std::string& path) {
  Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || syncfs(fd.get()) != 0) throw FileError();
}

std::string ParentOf(const std::string& path) {
  // Trailing slashes go first, or "/a/b/" would give "/a/b" instead of "/a". A bare name gives "."
  // and "/" gives itself.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

void SetFolderExchangeForTesting(bool supported) { exchangeSupported = supported; }

void SetFolderMoveHookForTesting(FolderMoveHook hook) { moveHook = std::move(hook); }
