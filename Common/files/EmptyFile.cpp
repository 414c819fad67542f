/*
 * Opens the resolved path with create and truncate, so an existing regular file loses its content,
 * while O_NOFOLLOW makes a final link fail.
 */
#include "Common/files/EmptyFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Common/files/Directory.h"
#include "Common/files/FileErrors.h"
#include "platform/base/syserror.h"

void CreateEmptyFile(const std::string& path) {
  const int fd = open(Directory::Resolve(path).c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw FileCreationError(static_cast<DWORD>(ErrorFromErrno(errno)));
  close(fd);
}
