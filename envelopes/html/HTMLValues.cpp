/*
 * Reads the names, numbers and attribute values of a page from a TextStream, keeps them as text or
 * as a list of parts, and writes them back. Parse fills an element, AppendText gives its markup
 * again, and SetValue turns plain text into markup. A quoted value keeps its quotes apart from its
 * parts, so that raw text and character references can be decoded or escaped separately. Texts and
 * part lists take their memory from the page's Arena().
 */
#include "envelopes/html/HTMLValues.h"

#include <cstdio>

#include "Common/HtmlCharClasses.h"
#include "Common/HtmlEscape.h"
#include "Common/TextStream.h"
#include "Common/files/MemoryFile.h"
#include "envelopes/html/AttributeText.h"
#include "envelopes/html/HTMLReferences.h"
#include "envelopes/html/HTMLText.h"

// At the end of the stream the name stays as it was. Otherwise the first character is taken
// without asking ends, so the parse moves on even at a character that ends a name: "=a=b" read as
// an attribute name gives "=a".
template <class Ends>
void HTMLName::ParseFirstThen(TextStream& stream, Ends ends) {
  char first;
  if (!stream.GetChar(&first)) return;
  text_.Append(std::string_view(&first, 1), Arena());
  TakeInto(stream, ends, text_);
}

void HTMLName::Parse(TextStream& stream) {
  ParseFirstThen(stream, [](char c) { return !IsNameChar(c); });
}

void HTMLName::ParseTagName(TextStream& stream) { ParseFirstThen(stream, EndsTagName); }

void HTMLName::ParseAttributeName(TextStream& stream) { ParseFirstThen(stream, EndsAttributeName); }

std::string HTMLName::DebugLabel() const { return Joined("HTMLName:", text_); }

bool HTMLName::Clear() {
  text_.Clear();
  return true;
}

void HTMLName::LowerCase() {
  for (char& c : text_) c = LowerAscii(c);
}

void HTMLNumber::Parse(TextStream& stream) {
  const char first = stream.PeekChar(1);
  if (stream.HasAtLeast(1) && (first == 'x' || first == 'X')) {
    stream.Skip();
    hexMarker_ = first;
    TakeInto(
        stream, [](char c) { return !IsHexDigit(c); }, hexDigits_);
    int64_t value = 0;
    for (char c : hexDigits_) {
      // Setting bit 0x20 turns a capital letter into a small one, so 'F' counts as 'f', which is
      // 15.
      value = value * 16 + (IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      // Clamping after each digit keeps the next multiplication far inside int64_t, however long
      // the number is: "x80000000" gives 2147483647.
      if (value > INT32_MAX) value = INT32_MAX;
    }
    value_ = static_cast<int32_t>(value);
    return;
  }
  int64_t value = 0;
  // Digits after the clamp are still taken, so none is left behind to be read as text.
  while (stream.HasAtLeast(1) && IsDigit(stream.PeekChar(1))) {
    char digit;
    stream.GetChar(&digit);
    value = value * 10 + (digit - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  value_ = static_cast<int32_t>(value);
}

std::string HTMLNumber::DebugLabel() const { return Joined("HTMLNumber:", Text()); }

bool HTMLNumber::Clear() {
  value_ = 0;
  hexMarker_ = 0;
  hexDigits_.Clear();
  return true;
}

void HTMLNumber::AppendText(std::string& out) const {
  // The digits as read go out, not value_: "x0041" is written back unchanged although Value() is
  // 65.
  if (hexMarker_) {
    out += hexMarker_;
    out += hexDigits_;
    return;
  }
  // value_ lies between 0 and 2147483647, so ten digits and the ending zero fit.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value_));
  out += digits;
}

void HTMLWord::Parse(TextStream& stream) {
  TakeInto(
      stream, [](char c) { return IsWhitespace(c) || c == '>'; }, text_);
}

std::string HTMLWord::DebugLabel() const { return Joined("HTMLWord:", text_); }

bool HTMLWord::Clear() {
  text_.Clear();
  return true;
}

void HTMLWord::SetValue(const std::string& text) {
  std::string written;
  // "&" is escaped as well, or the text "&lt;" would read back as "<". Whitespace inside the text
  // survives as a reference: "a b=1" is written as a&#32;b&#61;1.
  for (const char c : TrimmedWhitespace(text)) {
    if (c == '&') {
      written += "&amp;";
    } else if (IsWhitespace(c) || c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' ||
               c == '`') {
      written += "&#" + std::to_string(static_cast<int>(c)) + ";";
    } else {
      written += c;
    }
  }
  text_.Assign(written, Arena());
}

void HTMLWord::EscapeAngleBrackets() {
  if (HasAngleBracket(text_)) text_.Assign(AngleBracketsEscaped(text_), Arena());
}

void HTMLString::Parse(TextStream& stream) {
  if (!stream.GetChar(&opening_)) return;
  const char quote = opening_;
  while (stream.HasAtLeast(1)) {
    const char c = stream.PeekChar(1);
    if (c == quote) break;
    const char next = stream.PeekChar(2);
    if (c == '&' && next == '#') {
      Ptr<HTMLSpecialNum> reference = MakeElement<HTMLSpecialNum>(owner_);
      reference->Parse(stream);
      parts_.push_back(std::move(reference), Arena());
    } else if (c == '&' && IsLetter(next)) {
      Ptr<HTMLSpecialName> reference = MakeElement<HTMLSpecialName>(owner_);
      reference->Parse(stream);
      parts_.push_back(std::move(reference), Arena());
    } else {
      // c may be an "&" that begins no reference. It is put into the chunk first because TakeUntil
      // stops at "&", and the loop would otherwise never advance: the value "a & b" becomes the
      // chunks "a " and "& b".
      Ptr<HTMLText> chunk = MakeElement<HTMLText>(owner_, std::string_view(&c, 1));
      stream.Skip();
      chunk->TakeUntil(stream, [quote](char d) { return d == '&' || d == quote; });
      parts_.push_back(std::move(chunk), Arena());
    }
  }
  char closing;
  closing_ = stream.GetChar(&closing) ? closing : '"';
}

std::string HTMLString::DebugLabel() const { return Joined("HTMLString:", Text()); }

void HTMLString::ShowInTree(HTMLTreeSink& tree, void* parentItem) const {
  void* item = tree.AddItem(DebugLabel(), parentItem);
  for (const Ptr<HTMLElt>& part : parts_) part->ShowInTree(tree, item);
}

bool HTMLString::Clear() {
  // A cleared string still writes its two quotes, which is an empty value.
  parts_.clear();
  opening_ = closing_ = '"';
  return true;
}

void HTMLString::AppendText(std::string& out) const {
  out += opening_;
  for (const Ptr<HTMLElt>& part : parts_) part->AppendText(out);
  out += closing_;
}

std::string HTMLString::Value() const {
  std::string value;
  for (const Ptr<HTMLElt>& part : parts_) {
    // Numeric references stay as written: the value a&amp;b&#38;c gives a&b&#38;c.
    if (part->Class() == HTMLClass::kSpecialName)
      value += part->PlainText();
    else
      part->AppendText(value);
  }
  return value;
}

std::string HTMLString::SourceValue() const {
  std::string value;
  for (const Ptr<HTMLElt>& part : parts_) part->AppendText(value);
  return value;
}

void HTMLString::EscapeAngleBrackets() {
  for (const Ptr<HTMLElt>& part : parts_) {
    // References are left as they are; the class test also makes the cast below valid.
    if (part->Class() != HTMLClass::kText) continue;
    auto& chunk = static_cast<HTMLText&>(*part);
    if (HasAngleBracket(chunk.Run())) chunk.SetRun(AngleBracketsEscaped(chunk.Run()));
  }
}

void HTMLString::SetValue(const std::string& text) {
  // Parsing the quoted text rebuilds the references as parts. An unescaped double quote in the
  // text would end that parse early.
  ParseString("\"" + EscapeHtmlAttribute(text) + "\"");
}
