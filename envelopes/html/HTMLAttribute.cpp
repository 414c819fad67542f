/*
 * Reads an attribute from the stream into name, separator and value, and writes it back by joining
 * the three in that order. The separator holds the "=", so it alone tells "a" from "a=", and edits
 * to the value must keep it in step.
 */
#include "envelopes/html/HTMLAttribute.h"

#include "Common/HtmlCharClasses.h"
#include "Common/TextStream.h"
#include "envelopes/html/AttributeText.h"

void HTMLAttribute::Parse(TextStream& stream) {
  name_ = MakeElement<HTMLName>(owner_);
  name_->ParseAttributeName(stream);
  name_->LowerCase();

  // Looks ahead without consuming, because the blanks belong to the attribute only if "=" follows.
  // PeekChar counts from 1: for "  =x" blanks ends at 2 and PeekChar(3) is the "=".
  size_t blanks = 0;
  while (stream.HasAtLeast(blanks + 1) && IsWhitespace(stream.PeekChar(blanks + 1))) ++blanks;
  if (!stream.HasAtLeast(blanks + 1) || stream.PeekChar(blanks + 1) != '=') return;
  TakeInto(
      stream, [](char c) { return !IsWhitespace(c); }, separator_);
  separator_.Append(std::string_view("="), Arena());
  stream.Skip();
  TakeInto(
      stream, [](char c) { return !IsWhitespace(c); }, separator_);

  // From here a return leaves an attribute with "=" but no value; a ">" stays in the stream for
  // the caller.
  if (!stream.HasAtLeast(1)) return;
  const char next = stream.PeekChar(1);
  if (next == '>') return;
  if (next == '"' || next == '\'')
    value_ = MakeElement<HTMLString>(owner_);
  else
    value_ = MakeElement<HTMLWord>(owner_);
  value_->Parse(stream);
}

std::string HTMLAttribute::DebugLabel() const { return Joined("HTMLAttribute:", Text()); }

void HTMLAttribute::ShowInTree(HTMLTreeSink& tree, void* parentItem) const {
  void* item = tree.AddItem(DebugLabel(), parentItem);
  if (name_) name_->ShowInTree(tree, item);
  if (value_) value_->ShowInTree(tree, item);
}

bool HTMLAttribute::Clear() {
  name_.Release();
  // A separator left behind would keep HasEquals true and be written out with no name.
  separator_.Clear();
  value_.Release();
  return true;
}

void HTMLAttribute::AppendText(std::string& out) const {
  if (name_) name_->AppendText(out);
  out += separator_;
  if (value_) value_->AppendText(out);
}

std::string_view HTMLAttribute::NameText() const {
  return name_ ? name_->Name() : std::string_view();
}

std::string HTMLAttribute::ValueText(bool decoded) const {
  if (!value_) return {};
  return decoded ? value_->Value() : value_->SourceValue();
}

void HTMLAttribute::SetValueText(const std::string& text) {
  if (!HasEquals()) separator_.Append(std::string_view("="), Arena());
  // The present kind of value decides first, so a quoted value stays quoted even for "5". A word
  // given "b c" is replaced by a string; with no value, the text alone decides.
  const bool word = value_ ? value_->Class() == HTMLClass::kWord : FitsUnquoted(text);
  if (!word || !FitsUnquoted(text)) {
    if (!value_ || value_->Class() != HTMLClass::kString) value_ = MakeElement<HTMLString>(owner_);
  } else if (!value_) {
    value_ = MakeElement<HTMLWord>(owner_);
  }
  value_->SetValue(text);
}

void HTMLAttribute::Rename(std::string_view name) {
  if (!name_) name_ = MakeElement<HTMLName>(owner_);
  // A character that would end the name (or a "=" anywhere but first) is written as "_", so that
  // the name reads back as one name and its value stays its value.
  std::string written(name);
  // The first character has its own test because "=" may start a name: "a=b" becomes "a_b", while
  // "=a" stays.
  for (size_t i = 0; i < written.size(); ++i)
    if (i == 0 ? EndsTagName(written[i]) : EndsAttributeName(written[i])) written[i] = '_';
  name_->SetName(written);
}
