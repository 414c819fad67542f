// MemoryFile: a file object over bytes held in memory, read from the start. The bytes are
// borrowed: they must outlive the file.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Common/files/TextSource.h"

class MemoryFile final : public TextSource {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}

  size_t Read(char* into, size_t count) override {
    const size_t n = std::min(count, bytes_.size() - position_);
    std::memcpy(into, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  uint64_t Remaining() const override { return bytes_.size() - position_; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};
