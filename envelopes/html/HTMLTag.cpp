#include "envelopes/html/HTMLTag.h"

#include <algorithm>

#include "Common/HtmlEscape.h"
#include "Common/TextStream.h"
#include "envelopes/html/AttributeText.h"
#include "envelopes/html/CharClasses.h"
#include "platform/base/unicode.h"

namespace {

constexpr std::string_view kEmptyElementNames[] = {"br",     "hr",       "meta", "img",  "area",
                                                   "base",   "link",     "dt",   "dd",   "rt",
                                                   "option", "basefont", "wbr",  "param"};

bool HasWhitespace(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsWhitespace);
}

std::string TrimmedLower(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsWhitespace(text[begin])) ++begin;
  while (end > begin && IsWhitespace(text[end - 1])) --end;
  return ToLowerAscii(std::string_view(text).substr(begin, end - begin));
}

}  // namespace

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
  // Whether the text being read belongs to an unquoted value that began with neither a letter, a
  // digit nor a quote: a browser reads it up to whitespace as that value, so the names of the
  // attributes it holds keep their case.
  bool inValue = false;
  for (;;) {
    if (!stream.HasAtLeast(1)) return;
    const char next = stream.PeekChar(1);
    if (!IsLetter(next) && next != '>') {
      Ptr<HTMLText> chunk = MakeElement<HTMLText>(owner_);
      chunk->TakeUntil(stream, [](char c) { return IsLetter(c) || c == '>'; });
      if (HasWhitespace(chunk->Run())) inValue = false;
      AddPart(std::move(chunk));
      if (!stream.HasAtLeast(1)) return;
    }
    if (stream.PeekChar(1) == '>') {
      stream.Skip();
      SetClosing(">");
      return;
    }
    Ptr<HTMLAttribute> attribute = MakeElement<HTMLAttribute>(owner_);
    if (inValue) attribute->MarkInsideValue();
    attribute->Parse(stream);
    inValue = (inValue && !HasWhitespace(attribute->Text())) ||
              (attribute->HasEquals() && !attribute->HasValue());
    AddPart(std::move(attribute));
  }
}

void HTMLTag::ParseToFirstGreaterThan(TextStream& stream) {
  if (!stream.HasAtLeast(1)) return;
  if (stream.PeekChar(1) != '>') {
    Ptr<HTMLText> chunk = MakeElement<HTMLText>(owner_);
    chunk->TakeUntil(stream, [](char c) { return c == '>'; });
    AddPart(std::move(chunk));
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
  for (HTMLAttribute* attribute : Attributes()) {
    // Text that only looks like an attribute is part of a value a browser reads whole.
    if (attribute->IsInsideValue()) continue;
    const std::string name = ToLowerAscii(attribute->NameText());
    bool runsScript = name.compare(0, 2, "on") == 0;
    if (!runsScript && name == "attributename") {
      // An animation that would set an address or a handler.
      const std::string aim = TrimmedLower(DecodeAttributeValue(WrittenValue(attribute)));
      runsScript = aim == "href" || aim == "xlink:href" || aim.compare(0, 2, "on") == 0;
    }
    if (!runsScript) runsScript = IsScriptUrl(DecodeAttributeValue(WrittenValue(attribute)));
    if (runsScript) attribute->Rename(Joined("org", attribute->NameText()));
  }
  return true;
}

bool HTMLTag::IsContainer() const { return !IsEmptyElementName(NameText()); }

bool HTMLTag::AddAttribute(const std::string& name, const std::string& value) {
  try {
    Ptr<HTMLAttribute> attribute = MakeElement<HTMLAttribute>(owner_);
    attribute->ParseString(name + "=\"" + EscapeHtmlAttribute(value) + "\"");
    AddPart(MakeElement<HTMLText>(owner_, " "));
    AddPart(std::move(attribute));
    return true;
  } catch (...) {
    return false;
  }
}

std::string_view HTMLTag::NameText() const { return name_ ? name_->Name() : std::string_view(); }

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

HTMLAttribute* HTMLTag::LastAttribute(std::string_view name) const {
  HTMLAttribute* last = nullptr;
  for (const Ptr<HTMLElt>& part : parts_) {
    if (part->Class() != HTMLClass::kAttribute) continue;
    auto* attribute = static_cast<HTMLAttribute*>(part.get());
    if (EqualsNoCase(attribute->NameText(), name)) last = attribute;
  }
  return last;
}

HTMLTag::Following HTMLTag::UnquotedValueParts(const HTMLAttribute* attribute,
                                               std::string* text) const {
  Following following;
  if (!attribute || attribute->HasValue() || !attribute->HasEquals()) return following;
  auto at = std::find_if(parts_.begin(), parts_.end(),
                         [&](const Ptr<HTMLElt>& part) { return part.get() == attribute; });
  if (at == parts_.end()) return following;
  for (++at; at != parts_.end(); ++at) {
    const HTMLElt& part = **at;
    if (part.Class() == HTMLClass::kText) {
      const std::string_view run = static_cast<const HTMLText&>(part).Run();
      const auto blank = std::find_if(run.begin(), run.end(), IsWhitespace);
      if (blank != run.end()) {
        following.splitChars = static_cast<size_t>(blank - run.begin());
        if (text) text->append(run.begin(), blank);
        break;
      }
      if (text) *text += run;
    } else {
      const std::string whole = part.Text();
      if (HasWhitespace(whole)) break;
      if (text) *text += whole;
    }
    ++following.parts;
  }
  return following;
}

std::string HTMLTag::WrittenValue(const HTMLAttribute* attribute) const {
  if (attribute->HasValue()) return attribute->ValueText(false);
  std::string text;
  UnquotedValueParts(attribute, &text);
  return text;
}

void HTMLTag::AdoptUnquotedValue(HTMLAttribute* attribute) {
  std::string text;
  const Following following = UnquotedValueParts(attribute, &text);
  if (text.empty()) return;
  auto at = std::find_if(parts_.begin(), parts_.end(),
                         [&](const Ptr<HTMLElt>& part) { return part.get() == attribute; });
  Ptr<HTMLElt>* const first = at + 1;
  parts_.erase(first, first + following.parts);
  if (following.splitChars > 0) {
    auto& rest = static_cast<HTMLText&>(**first);
    rest.SetRun(rest.Run().substr(following.splitChars));
  }
  attribute->SetValueElement(MakeElement<HTMLWord>(owner_, std::move(text)));
}

void HTMLEndTag::Parse(TextStream& stream) {
  if (NameText().empty() || !IsLetter(NameText()[0]))
    ParseToFirstGreaterThan(stream);
  else
    HTMLTag::Parse(stream);
}

std::string HTMLEndTag::DebugLabel() const { return Joined("HTMLEndTag:", NameText()); }

void HTMLSpecialTag::Parse(TextStream& stream) { ParseToFirstGreaterThan(stream); }

std::string HTMLSpecialTag::DebugLabel() const { return Joined("HTMLSpecialTag:", NameText()); }

void HTMLCommentTag::Parse(TextStream& stream) {
  if (stream.HasAtLeast(1) && stream.PeekChar(1) == '>') {
    stream.Skip();
    SetClosing(">");
    return;
  }
  for (;;) {
    TakeInto(
        stream, [](char c) { return c == '-'; }, body_);
    if (!stream.HasAtLeast(3)) return;
    if (stream.PeekChar(2) == '-') {
      if (stream.PeekChar(3) == '>') {
        for (int i = 0; i < 3; ++i) stream.Skip();
        SetClosing("-->");
        return;
      }
      if (stream.PeekChar(3) == '!' && stream.PeekChar(4) == '>' && stream.HasAtLeast(4)) {
        for (int i = 0; i < 4; ++i) stream.Skip();
        SetClosing("--!>");
        return;
      }
    }
    body_.Append(std::string_view("-"), Arena());
    stream.Skip();
  }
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
