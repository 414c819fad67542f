// MarkupInput: the bytes of a document being read, with look-ahead. Reading never fails: past
// the end, Peek and Get answer NUL and consume nothing.
//
// The character classes of the reader work on bytes: a blank is a byte below 0x80 that the C
// library calls a space; letters and digits are ASCII. Bytes of 0x80 and above (the parts of a
// UTF-8 character) are never blanks, letters or digits, so no character is ever cut.
#pragma once

#include <cctype>
#include <string>
#include <utility>

inline bool IsBlank(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && std::isspace(u);
}
inline bool IsLetter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && std::isalpha(u);
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

class MarkupInput {
 public:
  explicit MarkupInput(std::string bytes) : data_(std::move(bytes)) {}

  // The n-th unconsumed byte (1-based), NUL when fewer than n are left.
  char Peek(size_t n = 1) const { return pos_ + n - 1 < data_.size() ? data_[pos_ + n - 1] : '\0'; }
  bool HasAtLeast(size_t n) const { return data_.size() - pos_ >= n; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  // How many bytes have been consumed.
  size_t Position() const { return pos_; }
  // Consumes and returns the next byte.
  char Get() { return pos_ < data_.size() ? data_[pos_++] : '\0'; }
  void GetInto(std::string* out) {
    if (pos_ < data_.size()) out->push_back(data_[pos_++]);
  }

 private:
  std::string data_;
  size_t pos_ = 0;
};
