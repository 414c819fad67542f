/*
 * Reads character references and writes them back as they stood. Each Parse steps over the opening
 * characters, lets a name or number element read the middle, and notes whether a ";" followed, so
 * that AppendText adds one only where there was one.
 */
#include "envelopes/html/HTMLReferences.h"

#include "Common/TextStream.h"
#include "envelopes/html/NamedEntityTable.h"

namespace {

// Consumes the next character only when it is ";"; anything else stays in the stream for the text
// that follows.
bool TakeTerminator(TextStream& stream) {
  if (!stream.HasAtLeast(1) || stream.PeekChar(1) != ';') return false;
  stream.Skip();
  return true;
}

}  // namespace

// The caller must have seen the "&" already: it is skipped unchecked.
void HTMLSpecialName::Parse(TextStream& stream) {
  stream.Skip();  // "&"
  name_ = MakeElement<HTMLName>(owner_);
  name_->Parse(stream);
  terminated_ = TakeTerminator(stream);
}

std::string HTMLSpecialName::PlainText() const {
  // The decoded text replaces the whole reference, with its "&" and any ";".
  if (const NamedEntity* entity = FindNamedEntity(Name())) return std::string(entity->text);
  return Text();
}

std::string HTMLSpecialName::DebugLabel() const {
  return "HTMLSpecialName:" + (name_ ? name_->DebugLabel() : std::string());
}

bool HTMLSpecialName::Clear() {
  name_.Release();
  terminated_ = false;
  return true;
}

void HTMLSpecialName::AppendText(std::string& out) const {
  out += '&';
  if (name_) name_->AppendText(out);
  if (terminated_) out += ';';
}

std::string_view HTMLSpecialName::Name() const {
  return name_ ? name_->Name() : std::string_view();
}

void HTMLSpecialNum::Parse(TextStream& stream) {
  stream.Skip();  // "&"
  stream.Skip();  // "#"
  number_ = MakeElement<HTMLNumber>(owner_);
  number_->Parse(stream);
  terminated_ = TakeTerminator(stream);
}

std::string HTMLSpecialNum::DebugLabel() const {
  return "HTMLSpecialNum:" + (number_ ? number_->DebugLabel() : std::string());
}

bool HTMLSpecialNum::Clear() {
  number_.Release();
  terminated_ = false;
  return true;
}

void HTMLSpecialNum::AppendText(std::string& out) const {
  out += "&#";
  // Without a number the output is "&#0", in step with Number(), which gives 0 then.
  if (number_)
    number_->AppendText(out);
  else
    out += '0';
  if (terminated_) out += ';';
}
