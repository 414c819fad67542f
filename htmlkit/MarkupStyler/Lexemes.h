// The lexical pieces of markup: names, numbers, unquoted and quoted attribute values, and
// attributes. Each is made from what the reading found (MarkupReading.h), gives its text back as
// written (names in lower case, blanks as read), and saves its fields.
#pragma once

#include <string>
#include <vector>

#include "htmlkit/MarkupStyler/Element.h"
#include "htmlkit/MarkupStyler/MarkupReading.h"

// A name: its first byte whatever it is, then letters, digits, "." and "-"; kept in lower case.
class HTMLName final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  static Counted<HTMLName> Of(std::string lowerName);
  void AppendText(std::string* out) const override { out->append(name); }
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  std::string name;
};

// A run of decimal digits; the value saturates at the largest 32-bit number.
class HTMLNumber final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  static Counted<HTMLNumber> Of(std::string digits);
  void AppendText(std::string* out) const override { out->append(digits); }
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  LONG value = 0;
  std::string digits;  // as written
};

// An unquoted attribute value: everything up to a blank or ">".
class HTMLWord final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  static Counted<HTMLWord> Of(std::string text);
  void AppendText(std::string* out) const override { out->append(text); }
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  std::string text;
};

// One string of a saved state (a plain piece of a quoted value).
class SerialStr final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  SerialStr() = default;
  explicit SerialStr(std::string t) : text(std::move(t)) {}
  void AppendText(std::string* out) const override { out->append(text); }
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  std::string text;
};

// A quoted attribute value: plain pieces and character references up to the closing quote.
class HTMLString final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  static Counted<HTMLString> Of(MarkupQuoted quoted);
  // The text between the quotes as written, references included.
  void AppendText(std::string* out) const override;
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  // The value: the pieces with references as their characters.
  std::string Value() const;
  char quote = '"';
  std::vector<ElementPtr> pieces;  // SerialStr, HTMLSpecialName, HTMLSpecialNum
};

// name, then optionally blanks, "=", blanks and a value (HTMLWord or HTMLString).
class HTMLAttribute final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  static Counted<HTMLAttribute> Of(MarkupAttribute attribute);
  void AppendText(std::string* out) const override;
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  // The value's text (a quoted value with its references as characters); empty when none.
  std::string Value() const;
  Counted<HTMLName> name;
  std::string raw;  // the blanks and "=" between name and value
  ElementPtr value;
};
