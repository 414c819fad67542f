// Tags: a start tag (HTMLTag, or a link-rewriting class that the tag factory chooses), an end tag,
// a declaration or other "<!" or "<?" construct (HTMLSpecialTag), a comment. A tag holds its
// opening text ("<", "</", "<!" or "<?"), its name, its parts (raw text chunks and attributes, in
// order) and its closing text (">", or empty when the input ended first).
#pragma once

#include <string>
#include <vector>

#include "envelopes/html/HTMLAttribute.h"
#include "envelopes/html/HTMLText.h"

class HTMLTag : public HTMLChild {
 public:
  explicit HTMLTag(PageOwner owner) : HTMLChild(std::move(owner), HTMLClass::kTag) {}

  // Reads the rest of the tag after its opening text and name as the HTML tokenization rules do:
  // raw chunks (runs of whitespace and "/") and attributes (each begins with any other character
  // but ">"), up to a ">" or the end. A ">" inside a quoted value does not end the tag.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
  void ShowInTree(HTMLTreeSink& tree, void* parentItem) const override;
  bool Clear() override;
  void AppendText(std::string& out) const override;

  // Renames every event-handler attribute ("on..."), every attribute whose value is a script URL,
  // every address attribute whose link a stored page does not keep (LinkRules.h), and an
  // animation's attributeName that aims at an address or a handler, to "org" and its name, so
  // that the written page keeps them without running them. Writes every "<" and ">" of the
  // attribute values, and every "<" of raw text, as character references, so that no browser,
  // whatever it takes the text around the tag for, finds markup inside them.
  bool MakeInert() override;

  virtual void ReservedTagOperation1() {}
  virtual void ReservedTagOperation2() {}
  // Whether the tag opens a block: every start tag but the fourteen empty elements ("br", "hr",
  // "meta", "img", "area", "base", "link", "dt", "dd", "rt", "option", "basefont", "wbr",
  // "param").
  virtual bool IsContainer() const;
  virtual bool ReservedTagTest() const { return true; }
  // Appends an attribute written as a blank, the name, "=" and the value (escaped) in double
  // quotes, after everything the tag holds before its ">". A last attribute with a "=" but no
  // value first gets an empty quoted one, so that the new attribute never becomes its value.
  // False when that failed.
  virtual bool AddAttribute(const std::string& name, const std::string& value);

  // The opening text: "<", "</", "<!" or "<?".
  void SetOpening(std::string_view opening) { opening_ = FormOf(opening); }
  void SetName(Ptr<HTMLName> name) { name_ = std::move(name); }
  std::string_view Opening() const { return kForms[opening_]; }
  std::string_view NameText() const;
  std::string_view Closing() const { return kForms[closing_]; }
  const PageList<Ptr<HTMLElt>>& Parts() const { return parts_; }

  // The attributes in order.
  std::vector<HTMLAttribute*> Attributes() const;
  // Calls act on each attribute in order; act may add attributes (they are visited too) and adopt
  // an attribute's unquoted value.
  template <class Act>
  void ForEachAttribute(Act act) {
    for (size_t i = 0; i < parts_.size(); ++i)
      if (parts_[i]->Class() == HTMLClass::kAttribute)
        act(static_cast<HTMLAttribute*>(parts_[i].get()));
  }
  // The first and the last attribute with that name (compared without regard to case); NULL
  // when there is none.
  HTMLAttribute* FirstAttribute(std::string_view name) const;
  HTMLAttribute* LastAttribute(std::string_view name) const;

 protected:
  void AddPart(Ptr<HTMLElt> part) { parts_.push_back(std::move(part), Arena()); }
  // The closing text: ">", "->", "-->", "--!>" or none.
  void SetClosing(std::string_view closing) { closing_ = FormOf(closing); }
  // Takes every character up to the first ">" as one raw chunk and the ">" as the closing text.
  void ParseToFirstGreaterThan(TextStream& stream);

  Ptr<HTMLName> name_;
  PageList<Ptr<HTMLElt>> parts_;

 private:
  // The texts that open and close tags, kept as their index.
  static constexpr std::string_view kForms[] = {"",   "<",   "</",   "<!", "<?",
                                                "->", "-->", "--!>", ">"};
  static unsigned char FormOf(std::string_view text);

  unsigned char opening_ = 0;
  unsigned char closing_ = 0;
};

class HTMLEndTag : public HTMLTag {
 public:
  using HTMLTag::HTMLTag;
  // As a start tag; an end tag whose name does not begin with a letter ("</>", "</ x>") ends at
  // the first ">", as a browser reads it.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
};

// A declaration or another "<!" construct that is not a comment, or a "<?" construct: it ends at
// the first ">", and everything after its name is kept as written.
class HTMLSpecialTag : public HTMLTag {
 public:
  using HTMLTag::HTMLTag;
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
};

// A comment: "<!--", the body, and the first "-->" or "--!>" after "<!--" (">" or "->" directly
// after it make a whole comment too), as a browser ends it; a comment that is not closed runs to
// the end of the input.
class HTMLCommentTag : public HTMLTag {
 public:
  explicit HTMLCommentTag(PageOwner owner) : HTMLTag(std::move(owner)) {}
  void Parse(TextStream& stream) override;
  // Writes every "<" and ">" of the body as a character reference (the body is never shown).
  bool MakeInert() override;
  std::string DebugLabel() const override;
  bool Clear() override;
  void AppendText(std::string& out) const override;

  std::string_view Body() const { return body_; }

 private:
  PageText body_;
};

// Whether a lower-cased tag name is one of the fourteen elements without end tags.
bool IsEmptyElementName(std::string_view name);
