/*
 * Moves bytes between two descriptors in 64 KiB chunks, from their current offsets, leaving both
 * open.
 */
#include "Common/files/FileCopy.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

int64_t CopyBytes(int in, int out, uint64_t maxBytes) {
  std::vector<char> chunk(1 << 16);
  uint64_t copied = 0;
  for (;;) {
    const ssize_t n = read(in, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return static_cast<int64_t>(copied);
    copied += static_cast<uint64_t>(n);
    // Checked before writing, so the chunk that crosses the limit is not written, though earlier
    // chunks stay in `out`.
    if (copied > maxBytes) {
      errno = EFBIG;
      return -1;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, chunk.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return -1;
      done += w;
    }
  }
}
