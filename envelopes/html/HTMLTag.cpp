/*
 * Reads tags into an ordered list of raw chunks and attributes, and writes them back in that order
 * between the opening and closing text. The opening text and name are set from outside before
 * Parse, which reads only the rest. End tags and special tags choose between the full attribute
 * scan and a plain run to the first ">", while comments keep their text in a body of their own
 * instead of parts. MakeInert and AddAttribute then change the parts in place.
 */
#include "envelopes/html/HTMLTag.h"

#include "Common/HtmlCharClasses.h"
#include "Common/HtmlEscape.h"
#include "Common/TextStream.h"
#include "envelopes/html/AttributeText.h"
#include "envelopes/html/LinkRules.h"
#include "platform/base/unicode.h"

namespace {

// Compared exactly, so a name must be lower-cased before it is looked up.
constexpr std::string_view kEmptyElementNames[] = {"br",     "hr",       "meta", "img",  "area",
                                                   "base",   "link",     "dt",   "dd",   "rt",
                                                   "option", "basefont", "wbr",  "param"};

}  // namespace

// A linear search for the index: "<" gives 1 and ">" gives 8. Unknown text gives 0, the empty
// form.
unsigned char HTMLTag::FormOf(std::string_view text) {
  for (unsigned char i = 0; i < std::size(kForms); ++i)
    if (kForms[i] == text) return i;
  return 0;
}

bool IsEmptyElementName(std::string_view name) {
  for (std::string_view empty : kEmptyElementNames)
    if (name == empty) return true;
  return false;
}

void HTMLTag::Parse(TextStream& stream) {
  for (;;) {
    // At the end of the input the closing text stays empty, so the tag is written back without a
    // ">".
    if (!stream.HasAtLeast(1)) return;
    const char next = stream.PeekChar(1);
    if (next == '>') {
      stream.Skip();
      SetClosing(">");
      return;
    }
    if (IsWhitespace(next) || next == '/') {
      Ptr<HTMLText> chunk = MakeElement<HTMLText>(owner_);
      // The character just peeked never stops the run, so the chunk takes at least one and the
      // loop moves on. For " / >" the chunk is " / " and the next round closes the tag.
      chunk->TakeUntil(stream, [](char c) { return !IsWhitespace(c) && c != '/'; });
      AddPart(std::move(chunk));
      continue;
    }
    Ptr<HTMLAttribute> attribute = MakeElement<HTMLAttribute>(owner_);
    attribute->Parse(stream);
    AddPart(std::move(attribute));
  }
}

void HTMLTag::ParseToFirstGreaterThan(TextStream& stream) {
  if (!stream.HasAtLeast(1)) return;
  if (stream.PeekChar(1) != '>') {
    Ptr<HTMLText> chunk = MakeElement<HTMLText>(owner_);
    chunk->TakeUntil(stream, [](char c) { return c == '>'; });
    AddPart(std::move(chunk));
    // The input may end before a ">"; the chunk is kept and the closing text stays empty.
    if (!stream.HasAtLeast(1)) return;
  }
  stream.Skip();
  SetClosing(">");
}

std::string HTMLTag::DebugLabel() const { return Joined("HTMLTag:", NameText()); }

void HTMLTag::ShowInTree(HTMLTreeSink& tree, void* parentItem) const {
  void* item = tree.AddItem(DebugLabel(), parentItem);
  for (const Ptr<HTMLElt>& part : parts_) part->ShowInTree(tree, item);
}

bool HTMLTag::Clear() {
  opening_ = closing_ = 0;
  name_.Release();
  parts_.clear();
  return true;
}

void HTMLTag::AppendText(std::string& out) const {
  out += Opening();
  if (name_) name_->AppendText(out);
  for (const Ptr<HTMLElt>& part : parts_) part->AppendText(out);
  out += Closing();
}

bool HTMLTag::MakeInert() {
  // A tag without an owner counts as not keeping file links.
  const bool fileLinks = owner_ && owner_->KeepsFileLinks();
  for (const Ptr<HTMLElt>& part : parts_) {
    if (part->Class() == HTMLClass::kText) {
      auto& chunk = static_cast<HTMLText&>(*part);
      if (chunk.Run().find('<') != std::string_view::npos)
        chunk.SetRun(AngleBracketsEscaped(chunk.Run()));
      continue;
    }
    // The cast relies on the parts being only text chunks and attributes, which is all that Parse,
    // ParseToFirstGreaterThan and AddAttribute put there.
    auto& attribute = static_cast<HTMLAttribute&>(*part);
    attribute.EscapeAngleBrackets();
    // The value stays and only the name changes: a rejected "onclick" is written as "orgonclick".
    if (!IsKeptAttribute(attribute.NameText(), attribute.ValueText(false), fileLinks))
      attribute.Rename(Joined("org", attribute.NameText()));
  }
  return true;
}

bool HTMLTag::IsContainer() const { return !IsEmptyElementName(NameText()); }

bool HTMLTag::AddAttribute(const std::string& name, const std::string& value) {
  try {
    if (!parts_.empty() && parts_.back()->Class() == HTMLClass::kAttribute) {
      auto& last = static_cast<HTMLAttribute&>(*parts_.back());
      // Adding rel with value x after a bare href= thus gives href="" rel="x".
      if (last.HasEquals() && !last.HasValue()) last.SetValueText(std::string());
    }
    Ptr<HTMLAttribute> attribute = MakeElement<HTMLAttribute>(owner_);
    // Parsed before either part is added, so a throw here leaves no stray blank in the list.
    attribute->ParseString(name + "=\"" + EscapeHtmlAttribute(value) + "\"");
    AddPart(MakeElement<HTMLText>(owner_, " "));
    AddPart(std::move(attribute));
    return true;
  } catch (...) {
    return false;
  }
}

std::string_view HTMLTag::NameText() const { return name_ ? name_->Name() : std::string_view(); }

// The pointers are borrowed from the parts, and the list is a snapshot: attributes added later are
// not in it.
std::vector<HTMLAttribute*> HTMLTag::Attributes() const {
  std::vector<HTMLAttribute*> attributes;
  for (const Ptr<HTMLElt>& part : parts_)
    if (part->Class() == HTMLClass::kAttribute)
      attributes.push_back(static_cast<HTMLAttribute*>(part.get()));
  return attributes;
}

HTMLAttribute* HTMLTag::FirstAttribute(std::string_view name) const {
  for (const Ptr<HTMLElt>& part : parts_) {
    if (part->Class() != HTMLClass::kAttribute) continue;
    auto* attribute = static_cast<HTMLAttribute*>(part.get());
    if (EqualsNoCase(attribute->NameText(), name)) return attribute;
  }
  return nullptr;
}

// Goes on to the end instead of returning at a match, so of HREF=a href=b it finds the second,
// where FirstAttribute finds the first.
HTMLAttribute* HTMLTag::LastAttribute(std::string_view name) const {
  HTMLAttribute* last = nullptr;
  for (const Ptr<HTMLElt>& part : parts_) {
    if (part->Class() != HTMLClass::kAttribute) continue;
    auto* attribute = static_cast<HTMLAttribute*>(part.get());
    if (EqualsNoCase(attribute->NameText(), name)) last = attribute;
  }
  return last;
}

void HTMLEndTag::Parse(TextStream& stream) {
  // The name must be set before Parse, since it decides how the rest is read. The empty test also
  // guards the access to the first character.
  if (NameText().empty() || !IsLetter(NameText()[0]))
    ParseToFirstGreaterThan(stream);
  else
    HTMLTag::Parse(stream);
}

std::string HTMLEndTag::DebugLabel() const { return Joined("HTMLEndTag:", NameText()); }

void HTMLSpecialTag::Parse(TextStream& stream) { ParseToFirstGreaterThan(stream); }

std::string HTMLSpecialTag::DebugLabel() const { return Joined("HTMLSpecialTag:", NameText()); }

void HTMLCommentTag::Parse(TextStream& stream) {
  // "<!-->" and "<!--->" are whole comments.
  if (stream.HasAtLeast(1) && stream.PeekChar(1) == '>') {
    stream.Skip();
    SetClosing(">");
    return;
  }
  if (stream.HasAtLeast(2) && stream.PeekChar(1) == '-' && stream.PeekChar(2) == '>') {
    stream.Skip();
    stream.Skip();
    SetClosing("->");
    return;
  }
  // Each round takes text up to a "-", then tests whether a closing text begins there. For "a--->"
  // the body gets "a", the first dash closes nothing and joins it, and the remaining "-->" ends
  // the comment.
  for (;;) {
    TakeInto(
        stream, [](char c) { return c == '-'; }, body_);
    // The input ended inside the comment: the body keeps what was read and no closing text is set.
    if (!stream.HasAtLeast(1)) return;
    if (stream.HasAtLeast(3) && stream.PeekChar(2) == '-' && stream.PeekChar(3) == '>') {
      for (int i = 0; i < 3; ++i) stream.Skip();
      SetClosing("-->");
      return;
    }
    if (stream.HasAtLeast(4) && stream.PeekChar(2) == '-' && stream.PeekChar(3) == '!' &&
        stream.PeekChar(4) == '>') {
      for (int i = 0; i < 4; ++i) stream.Skip();
      SetClosing("--!>");
      return;
    }
    // Only one dash is taken, because the next one may begin the closing text.
    body_.Append(std::string_view("-"), Arena());
    stream.Skip();
  }
}

// Replaces the base pass, which looks at parts; a comment's text is in its body.
bool HTMLCommentTag::MakeInert() {
  if (body_.View().find('<') != std::string_view::npos)
    body_.Assign(AngleBracketsEscaped(body_), Arena());
  return true;
}

std::string HTMLCommentTag::DebugLabel() const { return Joined("HTMLCommentTag:", NameText()); }

bool HTMLCommentTag::Clear() {
  body_.Clear();
  return HTMLTag::Clear();
}

void HTMLCommentTag::AppendText(std::string& out) const {
  out += Opening();
  if (name_) name_->AppendText(out);
  out += body_;
  out += Closing();
}
