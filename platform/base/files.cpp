/*
 * Reads, writes, creates and locks files through POSIX descriptors. WriteFileAtomically depends on
 * its order of steps: the data must be on disk before the rename makes it visible, and the folder
 * is synced last so that the rename itself lasts. The write fault hook is shared by the whole
 * process under hookMutex and makes a write fail before it touches the disk. Reads, writes and
 * lock calls interrupted by a signal are tried again.
 */
#include "platform/base/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <random>

#include "platform/base/threads.h"

namespace {

std::mutex hookMutex;
WriteFaultHook writeFaultHook;

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped: 10 bytes
    // with 6 taken leaves 4.
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::string ParentFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

BOOL PathFileExists(const char* path) {
  struct stat st {};
  return path && *path && stat(path, &st) == 0 ? TRUE : FALSE;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  if (IsDirectory(path)) return true;
  std::string parent = ParentFolder(path);
  // The recursion ends at "/" or ".", which are their own parents. A failure further up shows when
  // mkdir fails below.
  if (parent != path && !IsDirectory(parent)) CreateDirectories(parent, mode);
  // EEXIST may mean that another process made the folder first or that a file has the name; the
  // last check tells them apart.
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
  return IsDirectory(path);
}

bool KeepFolderPrivate(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link to a folder is refused.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  // Mode 0755 becomes 0700; the owner's bits and the special bits stay.
  return (st.st_mode & 077) == 0 || chmod(path.c_str(), st.st_mode & 07700) == 0;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return data;
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit, bool* whole) {
  // O_NONBLOCK: opening a FIFO neither waits for a writer nor takes one's place.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // Checked on the open descriptor, so the file tested is the file read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string data;
  data.reserve(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), limit));
  char buffer[65536];
  bool more = false;
  for (;;) {
    // With the limit reached, one byte more tells whether the file goes on.
    const size_t room = limit - data.size();
    const ssize_t n = read(fd, buffer, room == 0 ? 1 : std::min(room, sizeof buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // With a limit of 4 and a file of 5 bytes, the fifth byte is read but not kept, and *whole
    // becomes false.
    if (room == 0) {
      more = true;
      break;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (whole) *whole = !more;
  return data;
}

WriteFaultHook SetWriteFaultHook(WriteFaultHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  std::swap(hook, writeFaultHook);
  return hook;
}

bool WriteFaultInjected(const std::string& path) {
  std::lock_guard<std::mutex> lock(hookMutex);
  // The hook runs with hookMutex held, so it must not set a hook or call WriteFileAtomically
  // itself.
  if (!writeFaultHook || !writeFaultHook(path)) return false;
  errno = ENOSPC;
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  if (WriteFaultInjected(path)) return false;
  static std::atomic<unsigned> counter{0};
  // The process id and the counter keep names apart between processes and threads; staying in the
  // target's folder keeps the rename within one file system.
  std::string temp = path + std::string(kAtomicTempMarker) + std::to_string(getpid()) + "." +
                     std::to_string(counter++);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  // Kept here because close and unlink may change errno before the caller reads it.
  int savedErrno = errno;
  if (close(fd) != 0 && ok) ok = false, savedErrno = errno;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false, savedErrno = errno;
  if (!ok) {
    unlink(temp.c_str());
    errno = savedErrno;
    return false;
  }
  SyncFolder(ParentFolder(path));
  return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  // One write call keeps the line whole against other appenders.
  ssize_t n;
  do {
    n = write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  // A short write counts as a failure, yet the bytes already written stay in the file.
  if (n < 0 || static_cast<size_t>(n) != bytes.size()) ok = false;
  close(fd);
  return ok;
}

FileLock::FileLock(const std::string& lockPath, bool exclusive) {
  // O_CLOEXEC matters to the lock: a program started by exec that kept the descriptor would keep
  // the lock held.
  fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  int rc;
  do {
    rc = flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    close(fd_);
    fd_ = -1;
  }
}

FileLock::FileLock(const std::string& lockPath, bool exclusive, DWORD timeoutMs) {
  constexpr DWORD kLongestPauseMs = 10;
  fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  const DWORD started = GetTickCount();
  DWORD pauseMs = 1;
  for (;;) {
    if (flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const DWORD waited = GetTickCount() - started;
    // A timeout of 0 gives up on a busy lock without any pause.
    if (errno != EWOULDBLOCK || waited >= timeoutMs) break;
    Sleep(std::min({pauseMs, timeoutMs - waited, kLongestPauseMs}));
    pauseMs *= 2;
  }
  close(fd_);
  fd_ = -1;
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}
