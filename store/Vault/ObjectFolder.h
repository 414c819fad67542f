// ObjectFolder: the database folder held open, so that object files are opened by their names in
// it (openat) instead of walking the folder's whole path for each. When the folder at the path is
// no longer the one held (deleted, or replaced by another), Renew lets go of it and opens the one
// there now.
#pragma once

#include <sys/types.h>

#include <string>

class ObjectFolder {
 public:
  explicit ObjectFolder(std::string path) : path_(std::move(path)) {}
  ~ObjectFolder() { Close(); }
  ObjectFolder(const ObjectFolder&) = delete;
  ObjectFolder& operator=(const ObjectFolder&) = delete;

  // The folder's descriptor, opened at the first call; -1 while there is no folder at the path.
  int Fd();
  // Checks that the folder at the path is the one held, opening it anew when not. True when the
  // descriptor changed (names looked up in it may now be found).
  bool Renew();

 private:
  void Close();

  std::string path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};
