// How the formatter reads markup: where each tag, character reference and text of the input lies
// and what it holds. The formatter builds its document from this reading, and a program that
// must know where the formatter's tags and texts lie (the message box, which gives long runs of
// text places to break) reads the markup through it too, so that both always read alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "htmlkit/MarkupStyler/MarkupInput.h"
#include "platform/base/types.h"

// "&" and a name, or "&#" and decimal digits, with the ";" that closes it when there is one.
struct MarkupReference {
  bool numeric = false;
  std::string name;  // the lower-case name, or the digits
  bool semicolon = false;
  std::string raw;  // "&", the name or "#" and the digits, and the ";"
  // The character it stands for, UTF-8; empty for none.
  std::string Character() const;
};

// A quoted attribute value: its quote, and its plain runs and references in order.
struct MarkupQuoted {
  struct Piece {
    std::string plain;
    std::optional<MarkupReference> reference;  // in place of a plain run
  };
  char quote = '"';
  std::vector<Piece> pieces;
};

// name, then optionally blanks, "=", blanks and a value: a word or a quoted value.
struct MarkupAttribute {
  std::string name;  // lower case
  std::string raw;   // the blanks and "=" between name and value
  std::optional<std::string> word;
  std::optional<MarkupQuoted> quoted;
  // The value as the formatter takes it (references as their characters); empty for none.
  std::string Value() const;
};

// A start tag ("<" and a letter), an end tag ("</") or a declaration or comment ("<!"), which
// ends at the first ">" that is not inside a quoted attribute value.
struct MarkupTag {
  enum class Kind { kStart, kEnd, kSpecial };
  struct Item {
    std::string separator;  // the bytes up to the next letter or ">", or
    std::optional<MarkupAttribute> attribute;
  };
  Kind kind = Kind::kStart;
  std::string openToken;  // "<", "</" or "<!"
  std::string name;       // lower case
  std::vector<Item> items;
  std::string closeToken;  // ">" unless the input ended first
};

// Where a piece lies in the input: [begin, end).
struct MarkupSpan {
  size_t begin = 0;
  size_t end = 0;
};

// What a reading hands on, piece by piece in the order the formatter takes them.
class MarkupSink {
 public:
  virtual ~MarkupSink() = default;
  virtual void Tag(MarkupTag tag, MarkupSpan span) = 0;
  virtual void Reference(MarkupReference reference, MarkupSpan span) = 0;
  // A run of text with every run of blanks as one space. A "<" or "&" that starts no tag or
  // reference is text that the formatter keeps until the next run it reads and puts at that
  // run's start, even past tags between them: `lone` says where in the input those bytes lie,
  // `span` is the run read after them (empty for bytes left over at the end).
  virtual void Text(std::string text, const std::vector<size_t>& lone, MarkupSpan span) = 0;
};

// Reads the whole input into the sink.
void ReadMarkup(MarkupInput& in, MarkupSink& sink);

// The value of decimal digits, saturated at the largest 32-bit number; 0 for none.
LONG MarkupNumberValue(std::string_view digits);
// The character of "&name;" and of "&#number;", UTF-8; empty for none.
std::string NamedReferenceCharacter(std::string_view lowerName);
std::string NumericReferenceCharacter(LONG value);
