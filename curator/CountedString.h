// The counted string of a category's stored name: a 32-bit little-endian byte count, then the
// bytes, no terminator. A count of 0x11111111 is an escape (the real count follows in the next
// word); a negative count is read by its absolute value.
#pragma once

#include <string>

#include "platform/com/stream.h"

namespace curator {

// Reads from the stream's current position; an empty stream is the empty string. Throws
// StateStreamError (reported) when the stream fails or ends before the count says.
std::string ReadCountedString(IStream* stream);

// The stored form of the string.
std::string CountedStringBytes(const std::string& text);

}  // namespace curator
