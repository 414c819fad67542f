// Tags and blocks. A start tag that opens a block becomes the first item of an HTMLBlock, whose
// items are then the elements inside and the matching end tag. Each tag class gives its
// formatting in Begin and End; an end tag hands every pass to its opening tag.
//
// A tag the vocabulary does not know is a plain HTMLTag: it opens no block and changes nothing,
// so its content is formatted as if the tag were not there, and it is written back as it was
// read. An end tag that closes no open block is kept the same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "htmlkit/MarkupStyler/Layout.h"
#include "htmlkit/MarkupStyler/Lexemes.h"

class HTMLBlock;

// One item of a tag: an attribute, or the separator text between attributes.
struct TagItem {
  std::string separator;
  Counted<HTMLAttribute> attribute;
};

class HTMLTag : public HTMLLayout {
 public:
  DECLARE_RUNTIME_CLASS()
  HTMLTag() : openToken("<") {}

  // Takes the tokens, name and items the reading found.
  void Take(MarkupTag read);
  void AppendText(std::string* out) const override;
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  void Detach() override;

  const std::string& Name() const;
  // Calls f(name, value) for each attribute in order (names in lower case).
  template <class F>
  void ForEachAttribute(F f) const {
    for (const TagItem& item : items)
      if (item.attribute)
        f(item.attribute->name ? item.attribute->name->name : std::string(),
          item.attribute->Value());
  }

  virtual bool OpensBlock() const { return false; }
  // False for tags whose content is not shown (title, style).
  virtual bool ShowsContent() const { return true; }

  // Formatting hooks of the passes.
  virtual void ReadAttributes(FormattingContext&) {}
  virtual void EndInvalidate(FormattingContext&) {}
  virtual void Begin(FormattingContext&) {}
  virtual void End(FormattingContext&) {}
  virtual void EndMeasure(FormattingContext& ctx) { End(ctx); }
  virtual void EndLayout(FormattingContext& ctx) { End(ctx); }
  virtual void EndDraw(FormattingContext& ctx) { End(ctx); }
  virtual void WriteRtfEnd(FormattingContext&, RtfWriter&) {}

  void Invalidate(FormattingContext& ctx) override { ReadAttributes(ctx); }
  void Measure(FormattingContext& ctx) override { Begin(ctx); }
  void Layout(FormattingContext& ctx) override { Begin(ctx); }
  void Draw(FormattingContext& ctx) override { Begin(ctx); }
  void Widen(FormattingContext& ctx, int, int, WidthLine&) override { Begin(ctx); }

  std::string openToken;
  std::string closeToken;  // ">" unless the input ended first
  Counted<HTMLName> name;
  std::vector<TagItem> items;
  HTMLBlock* block = nullptr;  // the block it opens, not counted
};

class HTMLEndTag final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  HTMLEndTag() { openToken = "</"; }
  void AppendText(std::string* out) const override;
  void Load(StateReader& in) override;
  void Detach() override;

  void Invalidate(FormattingContext& ctx) override;
  void Measure(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void Draw(FormattingContext& ctx) override;
  void Widen(FormattingContext& ctx, int from, int to, WidthLine& line) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;

  HTMLTag* opening = nullptr;  // the tag it closes; none for a stray end tag
  // Made by the reader for a block that was left open (its end tag missing or crossed); it
  // ends the block's formatting and writes no text. Its tokens are empty.
  bool implied = false;
};

// A markup declaration or comment ("<!...>"): kept and written back, shows nothing.
class HTMLSpecialTag final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  HTMLSpecialTag() { openToken = "<!"; }
};

// The items a tag opens: the tag itself, the elements inside and the end tag.
class HTMLBlock final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  HTMLBlock* AsBlock() override { return this; }
  void AppendText(std::string*) const override {}  // the document walks the items
  void Save(StateWriter&) const override {}        // the items are saved by the document
  void Load(StateReader&) override {}
  void Detach() override;

  // The opening tag (the first item), or NULL.
  HTMLTag* OpeningTag() const { return opening_; }
  // The end tag that closes the opening tag (the last item), or NULL.
  HTMLEndTag* ClosingTag() const;
  // Appends an item; a tag added first becomes the opening tag.
  void Add(ElementPtr item);

  std::vector<ElementPtr> items;

 private:
  HTMLTag* opening_ = nullptr;
};
