/*
 * Opens a regular file and hands out its bytes while counting down from the size it had at
 * opening. Once that count reaches zero, Read returns 0, even if the file has grown since.
 */
#include "Common/files/DiskFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Common/files/Directory.h"
#include "Common/files/FileErrors.h"
#include "platform/base/syserror.h"

DiskFile::DiskFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging before fstat can reject it.
  fd_ = open(Directory::Resolve(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw FileError(static_cast<DWORD>(ErrorFromErrno(errno)));
  struct stat st {};
  const int error = fstat(fd_, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  if (error != 0) {
    close(fd_);
    throw FileError(static_cast<DWORD>(ErrorFromErrno(error)));
  }
  remaining_ = static_cast<uint64_t>(st.st_size);
}

DiskFile::~DiskFile() {
  if (fd_ >= 0) close(fd_);
}

size_t DiskFile::Read(char* into, size_t count) {
  size_t done = 0;
  while (done < count && remaining_ > 0) {
    const ssize_t n = read(fd_, into + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      remaining_ = 0;  // cut short while reading: the end comes early
      break;
    }
    done += static_cast<size_t>(n);
    // A grown file can yield more than was counted: with 10 remaining and 15 read, min stops the
    // unsigned value at 0.
    remaining_ -= std::min<uint64_t>(remaining_, static_cast<uint64_t>(n));
  }
  return done;
}
