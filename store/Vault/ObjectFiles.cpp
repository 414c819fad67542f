#include "store/Vault/ObjectFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Common/files/DatabaseContent.h"
#include "platform/base/files.h"
#include "platform/base/syserror.h"

namespace {

constexpr std::string_view kExtension = ".lin";

}  // namespace

namespace ObjectFiles {

std::string PathOf(const std::string& folder, const GUID& objectId) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + GuidToString(objectId) + std::string(kExtension);
}

std::string JournalPathOf(const std::string& folder) {
  return folder + (folder.empty() || folder.back() == '/' ? "" : "/") + Journal::kFileName;
}

HRESULT Read(const std::string& path, std::string* bytes, std::string* why) {
  return ReadAt(AT_FDCWD, path.c_str(), bytes, why);
}

HRESULT ReadAt(int folderFd, const char* name, std::string* bytes, std::string* why) {
  // Reading leaves the file's access time alone (a read after each change would write the
  // inode); allowed only to the file's owner, which the database's files have.
  int fd = openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = openat(folderFd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return STG_E_FILENOTFOUND;
    *why = ReasonOf(errno);
    return E_FAIL;
  }
  // Most object files fit the first read: a read of a regular file that comes back short has
  // reached the end, and the bytes are copied out once.
  constexpr size_t kFirstRead = 16384;
  thread_local char first[kFirstRead];
  ssize_t n;
  do {
    n = read(fd, first, kFirstRead);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    *why = ReasonOf(errno);
    close(fd);
    return E_FAIL;
  }
  std::string data(first, static_cast<size_t>(n));
  size_t got = data.size();
  if (got == kFirstRead) {
    // A larger file: the rest, to its end.
    struct stat st {};
    const size_t size = fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    data.resize(std::max(size, got) + 1);
    for (;;) {
      if (got == data.size()) data.resize(got + 65536);
      n = read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *why = ReasonOf(errno);
        close(fd);
        return E_FAIL;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
      if (got > 0xFFFFFFFFull) {
        close(fd);
        return STG_E_DOCFILETOOLARGE;
      }
    }
  }
  close(fd);
  data.resize(got);
  *bytes = std::move(data);
  return S_OK;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool WriteAt(int fd, std::string_view bytes, uint64_t at) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    at += static_cast<uint64_t>(n);
  }
  return true;
}

HRESULT Write(const std::string& path, uint32_t length, const std::vector<JournalRun>& runs,
              std::string* why) {
  if (WriteFaultInjected(path)) {
    *why = ReasonOf(errno);
    return WriteFailure(errno);
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int err = errno;
    *why = ReasonOf(err);
    return WriteFailure(err);
  }
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (ok && static_cast<uint64_t>(st.st_size) != length) ok = ftruncate(fd, length) == 0;
  for (const JournalRun& run : runs) ok = ok && WriteAt(fd, run.bytes, run.offset);
  // The disk starts on it now; the journal's reset waits for it (Sync). Left to the system, the
  // writes of many commit points would pile up for the flush at the reset.
  if (ok) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  int err = errno;
  if (close(fd) != 0 && ok) ok = false, err = errno;
  if (ok) return S_OK;
  *why = ReasonOf(err);
  return WriteFailure(err);
}

HRESULT Remove(const std::string& path, std::string* why) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return S_OK;
  const int err = errno;
  *why = ReasonOf(err);
  return WriteFailure(err);
}

HRESULT Sync(const std::string& path, std::string* why) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return S_OK;
    const int err = errno;
    *why = ReasonOf(err);
    return WriteFailure(err);
  }
  const bool ok = fdatasync(fd) == 0;
  const int err = errno;
  close(fd);
  if (ok) return S_OK;
  *why = ReasonOf(err);
  return WriteFailure(err);
}

bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

HRESULT SyncFileSystemOf(const std::string& folder, std::string* why) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = fd >= 0 && syncfs(fd) == 0;
  const int err = errno;
  if (fd >= 0) close(fd);
  if (ok) return S_OK;
  *why = ReasonOf(err);
  return WriteFailure(err);
}

std::string ReasonOf(int err) {
  std::string text = FormatSystemMessage(static_cast<DWORD>(ErrorFromErrno(err)));
  return text.empty() ? std::strerror(err) : text;
}

HRESULT WriteFailure(int err) {
  return err == EACCES || err == EPERM || err == EROFS ? STG_E_ACCESSDENIED : E_FAIL;
}

int RemoveStrayTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    // A file of that name whose content is not an object file's is none of the store's.
    if (!IsStrayTemporaryName(entry->d_name) || !IsStoreFile(dirfd(dir), entry->d_name)) continue;
    std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + entry->d_name;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace ObjectFiles
