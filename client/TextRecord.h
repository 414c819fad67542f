// TextRecord: the text form of the records that carry many values across the process boundary in
// one string (object summaries, the objects a batch made, a subtree of the category cache). A
// record is a tag, then values: a number is decimal, optionally negative, ended by ';'; a string
// is its byte length, ':', its bytes; an id is its 38-character braced form as a string. So a
// record holds no NUL byte and travels as one string.
//
// The reader checks every value against the bytes present, and every count against the least
// bytes its items take, before anything is allocated; a record that does not parse whole is
// refused whole by its decoder. The records are written up in docs/formats/batch-records.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/guid.h"

class TextRecordWriter {
 public:
  explicit TextRecordWriter(std::string_view tag) : text_(tag) {}

  void Number(int64_t value);
  void String(std::string_view text);
  void Id(const GUID& id);
  // The record written; the writer is empty afterwards.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

class TextRecordReader {
 public:
  // The least bytes a value takes: a number ("0;"), a string ("0:"), an id ("38:" and its form).
  static constexpr size_t kLeastNumber = 2;
  static constexpr size_t kLeastString = 2;
  static constexpr size_t kLeastId = 41;

  explicit TextRecordReader(std::string_view record) : rest_(record) {}

  // Each takes one value; false (the value unset or partly set) when the next bytes are no such
  // value.
  bool Number(int64_t& value);
  // A number within [least, most].
  bool Number(int64_t least, int64_t most, int64_t& value);
  bool String(std::string& text);
  bool Id(GUID& id);
  // A count of items that each take at least `leastBytes` of what is left.
  bool Count(size_t leastBytes, size_t& count);
  // Takes `text` when the record goes on with it.
  bool Skip(std::string_view text);
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};
