// An attribute of a tag: its name, the separator (the whitespace, "=" and whitespace exactly as
// read) and its value (a word, a quoted string, or none).
#pragma once

#include <string>

#include "envelopes/html/HTMLValues.h"

class HTMLAttribute : public HTMLElt {
 public:
  explicit HTMLAttribute(PageOwner owner) : HTMLElt(std::move(owner), HTMLClass::kAttribute) {}

  // Reads the name (lower-cased, unless it is inside a value). When whitespace and a "=" follow,
  // they and the whitespace after the "=" form the separator, and a value follows when the next
  // character is a letter or digit (a word) or a quote (a string). Without a "=", the whitespace
  // stays in the stream.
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
  // Sets the name to the text exactly as given.
  void Rename(std::string_view name);

  // Marks an attribute read from text that a browser reads as part of another attribute's
  // unquoted value: its name keeps its case, and it is no attribute to the browser.
  void MarkInsideValue() { insideValue_ = true; }
  bool IsInsideValue() const { return insideValue_; }

  bool HasValue() const { return !value_.IsEmpty(); }
  bool HasEquals() const { return separator_.View().find('=') != std::string_view::npos; }
  // Gives the attribute a value that was read apart from it (see HTMLTag::AdoptUnquotedValue).
  void SetValueElement(Ptr<HTMLValue> value) { value_ = std::move(value); }

 private:
  Ptr<HTMLName> name_;
  PageText separator_;
  Ptr<HTMLValue> value_;
  bool insideValue_ = false;
};
