// The leaf elements: names, numbers, and the two kinds of attribute value (an unquoted word, a
// quoted string).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "envelopes/html/HTMLElt.h"

// A name: of a tag, an attribute or a character reference.
class HTMLName : public HTMLElt {
 public:
  explicit HTMLName(PageOwner owner, std::string_view text = {})
      : HTMLElt(std::move(owner), HTMLClass::kName) {
    text_.Assign(text, Arena());
  }

  // The name of a character reference: the next character whatever it is, then every letter,
  // digit, "." and "-" that follows.
  void Parse(TextStream& stream) override;
  // A tag name: the next character, then everything up to whitespace, "/" or ">".
  void ParseTagName(TextStream& stream);
  // An attribute name: the next character (even a "="), then everything up to whitespace, "/",
  // ">" or "=".
  void ParseAttributeName(TextStream& stream);
  std::string DebugLabel() const override;
  bool Clear() override;
  void AppendText(std::string& out) const override { out += text_.View(); }

  // Lower-cases the ASCII letters (the names of tags and attributes).
  void LowerCase();
  std::string_view Name() const { return text_; }
  void SetName(std::string_view text) { text_.Assign(text, Arena()); }

 private:
  // Takes the next character, then characters up to the first c for which ends(c) is true.
  template <class Ends>
  void ParseFirstThen(TextStream& stream, Ends ends);

  PageText text_;
};

// The number of a numeric character reference: decimal digits, written back in plain decimal
// (leading zeros dropped, 0 for none, clamped to 2147483647), or hexadecimal ("x" or "X" and hex
// digits), written back exactly as read.
class HTMLNumber : public HTMLElt {
 public:
  explicit HTMLNumber(PageOwner owner) : HTMLElt(std::move(owner), HTMLClass::kNumber) {}

  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  bool Clear() override;
  void AppendText(std::string& out) const override;

  int32_t Value() const { return value_; }

 private:
  int32_t value_ = 0;
  char hexMarker_ = 0;  // 'x' or 'X' for a hexadecimal number, else 0
  PageText hexDigits_;  // the hexadecimal digits as read
};

// An attribute value.
class HTMLValue : public HTMLElt {
 public:
  using HTMLElt::HTMLElt;

  // The value; in a string, with named references decoded.
  virtual std::string Value() const = 0;
  // The value as written.
  virtual std::string SourceValue() const = 0;
  // Replaces the value with the text, written so that it reads back as that text.
  virtual void SetValue(const std::string& text) = 0;
  // Writes every "<" and ">" of the value as a character reference; the value a browser reads
  // stays the same.
  virtual void EscapeAngleBrackets() = 0;
};

// An unquoted value.
class HTMLWord : public HTMLValue {
 public:
  explicit HTMLWord(PageOwner owner, std::string_view text = {})
      : HTMLValue(std::move(owner), HTMLClass::kWord) {
    text_.Assign(text, Arena());
  }

  // Takes characters up to whitespace, ">" or the end.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  bool Clear() override;
  void AppendText(std::string& out) const override { out += text_.View(); }

  std::string Value() const override { return std::string(text_.View()); }
  std::string SourceValue() const override { return std::string(text_.View()); }
  // Leading and trailing whitespace is dropped; "&" and every character that cannot stand in an
  // unquoted value are written as character references.
  void SetValue(const std::string& text) override;
  void EscapeAngleBrackets() override;

 private:
  PageText text_;
};

// A quoted value: its quotes and its parts (raw text chunks, numeric and named references).
class HTMLString : public HTMLValue {
 public:
  explicit HTMLString(PageOwner owner) : HTMLValue(std::move(owner), HTMLClass::kString) {}

  // The first character is the opening quote; parts follow up to the same character (the closing
  // quote) or the end. A string that runs to the end closes with a double quote.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  void ShowInTree(HTMLTreeSink& tree, void* parentItem) const override;
  bool Clear() override;
  void AppendText(std::string& out) const override;

  std::string Value() const override;
  std::string SourceValue() const override;
  // The text with & < > " escaped, in double quotes.
  void SetValue(const std::string& text) override;
  void EscapeAngleBrackets() override;

  char OpeningQuote() const { return opening_; }
  char ClosingQuote() const { return closing_; }
  // The parts in order (HTMLText, HTMLSpecialNum, HTMLSpecialName).
  const PageList<Ptr<HTMLElt>>& Parts() const { return parts_; }

 private:
  char opening_ = '"';
  char closing_ = '"';
  PageList<Ptr<HTMLElt>> parts_;
};
