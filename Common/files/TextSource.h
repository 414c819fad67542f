// TextSource: a file object that the text parsers read from its current position: a memory file
// (MemoryFile) or a file on disk.
#pragma once

#include <cstddef>
#include <cstdint>

class TextSource {
 public:
  virtual ~TextSource() = default;
  // Reads up to count bytes into `into`; the number read, 0 at the end.
  virtual size_t Read(char* into, size_t count) = 0;
  // The bytes from the current position to the end.
  virtual uint64_t Remaining() const = 0;
};
