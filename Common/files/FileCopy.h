// Copying the bytes of one open file into another.
#pragma once

#include <cstdint>
#include <limits>

// Copies what is left to read of `in` to `out`, at most maxBytes. The bytes copied; -1 when a read
// or write fails (errno tells why) or when `in` holds more than maxBytes.
int64_t CopyBytes(int in, int out, uint64_t maxBytes = std::numeric_limits<uint64_t>::max());
