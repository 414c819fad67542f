// TextStream: the character input of the text parsers (the HTML tokenizer, the props-file
// reader). It reads a file object from its current position through a buffer that grows in steps
// of 256 characters: a look-ahead of n characters that are not all buffered grows the buffer to the
// next multiple of 256 above n and fills it from the file. The stream borrows the file.
//
// Characters are bytes; a NUL byte is a character like any other. Only HasAtLeast tells where the
// input ends: a look-ahead beyond the end reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/files/TextSource.h"

class TextStream {
 public:
  explicit TextStream(TextSource& file);
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;

  // The n-th unread character, counting from 1, without consuming it; 0 beyond the end.
  char PeekChar(size_t n) {
    if (n <= end_ - start_) return buffer_[start_ + n - 1];
    Fill(n);
    return n <= end_ - start_ ? buffer_[start_ + n - 1] : '\0';
  }
  // Whether at least n unread characters remain, buffered or still in the file.
  bool HasAtLeast(size_t n) const { return unconsumed_ >= n; }
  // Removes the first unread character into *out; false (nothing stored) at the end.
  bool GetChar(char* out) {
    if (start_ == end_) Fill(1);
    if (start_ == end_) return false;
    *out = buffer_[start_++];
    --unconsumed_;
    return true;
  }
  // Removes the first unread character; nothing at the end.
  void Skip() {
    char ignored;
    GetChar(&ignored);
  }
  // Removes characters and appends them to *into while stop(c) is false for the next one c; stops
  // at the first c for which it is true (left unread) or at the end.
  template <class Stop, class String>
  void TakeUntil(Stop stop, String* into) {
    for (;;) {
      if (start_ == end_) {
        Fill(1);
        if (start_ == end_) return;
      }
      const size_t from = start_;
      while (start_ < end_ && !stop(buffer_[start_])) ++start_;
      into->append(buffer_.data() + from, start_ - from);
      unconsumed_ -= start_ - from;
      if (start_ < end_) return;
    }
  }

 private:
  // Makes at least n characters buffered, or all that remain.
  void Fill(size_t n);

  TextSource& file_;
  std::vector<char> buffer_;
  size_t start_ = 0;  // first unread character in buffer_
  size_t end_ = 0;    // one past the last buffered character
  uint64_t unconsumed_ = 0;
};
