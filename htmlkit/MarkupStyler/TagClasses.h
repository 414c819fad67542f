// The tag vocabulary: the classes behind the tag names the formatter knows, and what each does
// to the formatting state in the passes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "htmlkit/MarkupStyler/CountedInterface.h"
#include "htmlkit/MarkupStyler/StyleSheet.h"
#include "htmlkit/MarkupStyler/Tags.h"
#include "htmlkit/MarkupStyler/Word.h"

// The tag object for a start tag's name: a vocabulary class, a paragraph for a defined style
// name, else a plain HTMLTag (unknown tags change nothing).
Counted<HTMLTag> NewTagFor(const std::string& lowerName, const StyleSheet& styles);
// An empty object of a tag class by its runtime class name (for saved states); NULL when the
// name is not a tag class.
Counted<HTMLTag> NewTagOfClass(std::string_view className);

// A tag whose content is laid out in lines: a paragraph or a list item. Only while one is
// current are words placed.
class ParagraphTag : public HTMLTag {
 public:
  bool OpensBlock() const override { return true; }
  void Detach() override;
  // The start of its lines: the paragraph it interrupts (the current one) has its line closed
  // first; then it becomes current with no pending line and its line width fixed.
  void StartLines(FormattingContext& ctx);
  // The end of its lines: closes its line, makes a line break when asked and it placed words,
  // and hands being current back to the paragraph it interrupted. Once per start.
  void EndLines(FormattingContext& ctx, bool lineBreak);
  // The width a new line of it may take.
  virtual int AvailableWidth(const FormattingContext&) const { return lineWidth; }
  // Places one of its finished lines on the page.
  virtual void PlaceLine(FormattingContext& ctx, LineBox& line);

  LinePtr lastLine;
  int lineWidth = 0;
  int linesPlaced = 0;
  int lineHeights = 0;
  ParagraphTag* interrupted = nullptr;
  bool active = false;
};

// A paragraph with a style: p, h1, h2, h3 and every defined style name.
class HTMLTagPara final : public ParagraphTag {
 public:
  DECLARE_RUNTIME_CLASS()
  HTMLTagPara() = default;
  explicit HTMLTagPara(const Style& s) : style(s) {}
  void ReadAttributes(FormattingContext& ctx) override;
  void Begin(FormattingContext& ctx) override;
  void End(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void EndLayout(FormattingContext& ctx) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;
  void WriteRtfEnd(FormattingContext& ctx, RtfWriter& out) override;

  Style style;

 private:
  struct Saved {
    SHORT alignment;
    COLORREF textColor, background;
    LONG height, weight;
    BYTE italic, underline, strikeOut;
    char face[LF_FACESIZE];
  } saved_{};
  bool begun_ = false;
};

// b, strong, i, em, u, s, strike, center: one property of the formatting.
class HTMLTagTextAffect final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  enum class Effect { kNone, kBold, kItalic, kUnderline, kStrikeOut, kCentre };
  bool OpensBlock() const override { return true; }
  Effect EffectOf() const;
  void Begin(FormattingContext& ctx) override;
  void End(FormattingContext& ctx) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;
  void WriteRtfEnd(FormattingContext& ctx, RtfWriter& out) override;

 private:
  LONG saved_ = 0;
  bool begun_ = false;
};

// font: color, size (points) and face.
class HTMLTagFont final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  void ReadAttributes(FormattingContext& ctx) override;
  void Begin(FormattingContext& ctx) override;
  void End(FormattingContext& ctx) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;
  void WriteRtfEnd(FormattingContext& ctx, RtfWriter& out) override;

  DWORD flags = 0;  // kStyleColour, kStyleSize, kStyleFace
  COLORREF colour = 0;
  LONG size = 0;
  std::string face;

 private:
  COLORREF savedColour_ = 0;
  LONG savedHeight_ = 0;
  char savedFace_[LF_FACESIZE]{};
  bool begun_ = false;
};

// hr: a rule across the page.
class HTMLTagHorzRule final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  void ReadAttributes(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void Draw(FormattingContext& ctx) override;

  int align = 1;
  int width = 100;
  bool percent = true;
  int size = 3;
  bool noShade = false;
  COLORREF colour = 0;
  RECT rect{0, 0, 0, 0};
};

// br: the words after it start a new line.
class HTMLTagLineBreak final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  void Layout(FormattingContext& ctx) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;
};

// div: a block that changes nothing.
class HTMLTagDiv final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  void ReadAttributes(FormattingContext& ctx) override;
  int align = 0;
};

// blockquote: indents its content by half an inch on both sides.
class HTMLTagBlockQuote final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  void Measure(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void EndLayout(FormattingContext& ctx) override;
  void Begin(FormattingContext& ctx) override;
  void End(FormattingContext& ctx) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;
  void WriteRtfEnd(FormattingContext& ctx, RtfWriter& out) override;

  int indent = 0;

 private:
  bool begun_ = false;
};

// csub: one word computed from the value source (a variable, the date or the time).
class HTMLTagCSub final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  void Save(StateWriter& out) const override;
  void Load(StateReader& in) override;
  void Detach() override;

  void Invalidate(FormattingContext& ctx) override;
  void Measure(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void Draw(FormattingContext& ctx) override;
  void Widen(FormattingContext& ctx, int from, int to, WidthLine& line) override;
  void VisitWords(WordVisitor& visitor) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;

  std::string text;            // the computed value
  std::vector<WordPtr> words;  // its word, when the text is not empty
};

// table, tr, td: drawn by a table renderer outside the program. None is installed, so a table
// takes no space and draws nothing; its content takes part in the passes like any other.
class HTMLTagTable final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
};
class HTMLTagTableRow final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
};
class HTMLTagTableCell final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
};

// ul, ol: a list, indented by half an inch on both sides; its items take their markers from it.
class HTMLTagList final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  bool Ordered() const;
  void Measure(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void EndLayout(FormattingContext& ctx) override;
  void Begin(FormattingContext& ctx) override;
  void End(FormattingContext& ctx) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;
  void WriteRtfEnd(FormattingContext& ctx, RtfWriter& out) override;
  // "1.", "2.", ... for an ordered list, a bullet for an unordered one.
  std::string NextMarker();

  int counter = 1;
  int indent = 0;

 private:
  HTMLTagList* outer_ = nullptr;  // the list that was current before it began
  bool begun_ = false;
};

// li: a paragraph led by its marker; the lines after the first start after the marker.
class HTMLTagListItem final : public ParagraphTag {
 public:
  DECLARE_RUNTIME_CLASS()
  void Detach() override;
  void Invalidate(FormattingContext& ctx) override;
  void Measure(FormattingContext& ctx) override;
  void Layout(FormattingContext& ctx) override;
  void EndLayout(FormattingContext& ctx) override;
  void Draw(FormattingContext& ctx) override;
  void VisitWords(WordVisitor& visitor) override;
  void WriteRtf(FormattingContext& ctx, RtfWriter& out) override;
  void WriteRtfEnd(FormattingContext& ctx, RtfWriter& out) override;
  int AvailableWidth(const FormattingContext& ctx) const override;
  void PlaceLine(FormattingContext& ctx, LineBox& line) override;

  WordPtr marker;
  bool ordered = false;  // the kind of list it took its marker from
};

// a: a link; every word made inside it joins it.
class HTMLTagAnchor final : public HTMLTag,
                            public CountedInterface<HTMLTagAnchor, IMarkupStylerInfo> {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  void ReadAttributes(FormattingContext& ctx) override;
  void EndInvalidate(FormattingContext& ctx) override;
  void Detach() override;

  HRESULT Follow() override;
  HRESULT GetHref(char** out) override;
  HRESULT Unhighlight(HWND window) override;
  HRESULT Highlight(HDC dc, int dx, int dy) override;
  HRESULT GetRect(RECT* out) override;

  std::string href;
  std::vector<Word*> words;  // its words, in order (held by their texts)
  RECT rect{0, 0, 0, 0};
};

// title: its text becomes the document title; not shown.
class HTMLTagTitle final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  bool ShowsContent() const override { return false; }
  void ReadAttributes(FormattingContext& ctx) override;
  void Measure(FormattingContext& ctx) override;
  std::string text;
};

// style: its text is a style sheet; not shown.
class HTMLTagStyle final : public HTMLTag {
 public:
  DECLARE_RUNTIME_CLASS()
  bool OpensBlock() const override { return true; }
  bool ShowsContent() const override { return false; }
  void ReadAttributes(FormattingContext& ctx) override;
  // Applies the text inside the block to the sheet.
  void ApplySheet(StyleSheet& styles) const;
};

// The text held by a block's text items and references, concatenated.
std::string TextInside(const HTMLBlock* block);
// The leading decimal number of an attribute value (0 when there is none).
int LeadingNumber(std::string_view value);
// An alignment value by its first letter: c centre (1), r right (2), l left (0); fallback else.
int AlignmentOf(std::string_view value, int fallback);
