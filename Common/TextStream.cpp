/*
 * Refills the look-ahead buffer of the text parsers, sliding unread characters to the front before
 * reading more from the borrowed file.
 */
#include "Common/TextStream.h"

#include <cstring>

TextStream::TextStream(TextSource& file) : file_(file), unconsumed_(file.Remaining()) {}

void TextStream::Fill(size_t n) {
  const size_t buffered = end_ - start_;
  if (buffered >= n || buffered == unconsumed_) return;
  if (start_ != 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, buffered);
    start_ = 0;
    end_ = buffered;
  }
  // One step above n rounded down: n = 1 gives 256, n = 256 gives 512.
  const size_t wanted = (n / 256 + 1) * 256;
  if (buffer_.size() < wanted) buffer_.resize(wanted);
  while (end_ < n && end_ - start_ < unconsumed_) {
    const size_t read = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
    if (read == 0) {
      // The file ended before its length said: what was read is all there is.
      unconsumed_ = end_ - start_;
      return;
    }
    end_ += read;
  }
}
