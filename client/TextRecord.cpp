/*
 * The writer appends values to one string, and the reader cuts each value it accepts from the
 * front of a view. Values carry no names, so they must be read in the order they were written. The
 * reader owns no bytes: the record must outlive it. A refused value may already be partly
 * consumed, so decoding cannot resume after a false.
 */
#include "client/TextRecord.h"

#include <charconv>

void TextRecordWriter::Number(int64_t value) {
  // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, end);
  text_ += ';';
}

void TextRecordWriter::String(std::string_view text) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, text.size());
  text_.append(digits, end);
  text_ += ':';
  // The bytes need no escaping, since the length marks their end: "a;b" becomes "3:a;b".
  text_ += text;
}

void TextRecordWriter::Id(const GUID& id) {
  char form[38];
  GuidToText(id, form);
  text_ += "38:";
  text_.append(form, sizeof form);
}

bool TextRecordReader::Number(int64_t& value) {
  const char* end = rest_.data() + rest_.size();
  const auto [stop, ec] = std::from_chars(rest_.data(), end, value);
  // The end is tested before stop is dereferenced; "12;" gives 12, while "12" without its
  // terminator is refused.
  if (ec != std::errc() || stop == end || *stop != ';') return false;
  rest_.remove_prefix(static_cast<size_t>(stop - rest_.data()) + 1);
  return true;
}

bool TextRecordReader::Number(int64_t least, int64_t most, int64_t& value) {
  return Number(value) && value >= least && value <= most;
}

bool TextRecordReader::String(std::string& text) {
  const char* end = rest_.data() + rest_.size();
  size_t length = 0;
  const auto [stop, ec] = std::from_chars(rest_.data(), end, length);
  if (ec != std::errc() || stop == end || *stop != ':') return false;
  rest_.remove_prefix(static_cast<size_t>(stop - rest_.data()) + 1);
  // Checked before the copy, so "9:abc" is refused.
  if (length > rest_.size()) return false;
  text.assign(rest_.substr(0, length));
  rest_.remove_prefix(length);
  return true;
}

bool TextRecordReader::Id(GUID& id) {
  // "38:" and the braced form, parsed in place.
  constexpr std::string_view kPrefix = "38:";
  if (rest_.size() < kLeastId || rest_.substr(0, kPrefix.size()) != kPrefix) return false;
  if (!ParseGuid(rest_.substr(kPrefix.size(), kLeastId - kPrefix.size()), id)) return false;
  rest_.remove_prefix(kLeastId);
  return true;
}

bool TextRecordReader::Count(size_t leastBytes, size_t& count) {
  int64_t value = 0;
  if (!Number(value) || value < 0) return false;
  count = static_cast<size_t>(value);
  // Dividing avoids the overflow a multiplication could bring: with 10 bytes left and 2 per item,
  // 6 is refused. leastBytes must not be 0.
  return count <= rest_.size() / leastBytes;
}

bool TextRecordReader::Skip(std::string_view text) {
  if (rest_.substr(0, text.size()) != text) return false;
  rest_.remove_prefix(text.size());
  return true;
}
