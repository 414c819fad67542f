#include "store/Vault/ObjectFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int ObjectFolder::Fd() {
  if (fd_ >= 0) return fd_;
  fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (fd_ >= 0 && fstat(fd_, &st) != 0) Close();
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return fd_;
}

bool ObjectFolder::Renew() {
  struct stat st {};
  const bool there = stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (fd_ >= 0 && there && st.st_dev == device_ && st.st_ino == inode_) return false;
  const bool held = fd_ >= 0;
  Close();
  return Fd() >= 0 || held;
}

void ObjectFolder::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  device_ = 0;
  inode_ = 0;
}
