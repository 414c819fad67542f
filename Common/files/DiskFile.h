// DiskFile: a regular file on disk opened for reading, as a TextSource for the text parsers.
#pragma once

#include <string>

#include "Common/files/TextSource.h"

class DiskFile final : public TextSource {
 public:
  // Opens the file (a relative path is taken relative to the thread's current folder). FileError
  // with the system's code when it cannot be opened or is no regular file (a FIFO or device is
  // never waited on).
  explicit DiskFile(const std::string& path);
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  size_t Read(char* into, size_t count) override;
  uint64_t Remaining() const override { return remaining_; }

 private:
  int fd_ = -1;
  uint64_t remaining_ = 0;
};
