// An attribute of a tag: its name, the separator (the whitespace, "=" and whitespace exactly as
// read) and its value (a word, a quoted string, or none).
#pragma once

#include <string>

#include "envelopes/html/HTMLValues.h"

class HTMLAttribute : public HTMLElt {
 public:
  explicit HTMLAttribute(PageOwner owner) : HTMLElt(std::move(owner), HTMLClass::kAttribute) {}

  // Reads the attribute as the HTML tokenization rules do: the name (lower-cased) runs from its
  // first character up to whitespace, "/", ">" or "=". When whitespace and a "=" follow, they and
  // the whitespace after the "=" form the separator, and the value is a quoted string when a quote
  // follows, none when ">" or the end follows, and otherwise a word up to whitespace or ">".
  // Without a "=", the whitespace stays in the stream.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  void ShowInTree(HTMLTreeSink& tree, void* parentItem) const override;
  bool Clear() override;
  void AppendText(std::string& out) const override;

  // The name's text.
  std::string_view NameText() const;
  // The value decoded (true) or as written (false); empty without a value.
  std::string ValueText(bool decoded) const;
  // Replaces the value with the text, written so that it reads back as that text: a word when
  // the text can stand unquoted and the value was a word, a double-quoted string otherwise. An
  // attribute without a "=" gains one.
  void SetValueText(const std::string& text);
  // Sets the name to the text as given, but that a character that would end a name there
  // (whitespace, "/", ">", or "=" after the first character) is written as "_".
  void Rename(std::string_view name);

  // Writes every "<" and ">" of the value as a character reference (the value stays the same).
  void EscapeAngleBrackets() {
    if (value_) value_->EscapeAngleBrackets();
  }

  bool HasValue() const { return !value_.IsEmpty(); }
  bool HasEquals() const { return separator_.View().find('=') != std::string_view::npos; }

 private:
  Ptr<HTMLName> name_;
  PageText separator_;
  Ptr<HTMLValue> value_;
};
