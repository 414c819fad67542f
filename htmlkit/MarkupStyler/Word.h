// Word: one laid-out piece of text without blanks, the object behind IMarkupStylerWord. A text
// is cut into words when the document is prepared; the measure pass gives them their sizes, the
// layout pass puts them on a line, the draw pass paints them and records their rectangles.
#pragma once

#include <atomic>
#include <string>

#include "htmlkit/MarkupStyler/CountedInterface.h"
#include "htmlkit/MarkupStyler/Element.h"
#include "htmlkit/MarkupStyler/Layout.h"
#include "htmlkit/MarkupStyler/LineBox.h"
#include "htmlkit/interfaces/MarkupStyler.h"

class FormattingContext;
class HTMLTagAnchor;

class Word final : public CountedInterface<Word, IMarkupStylerWord> {
 public:
  Word() = default;
  explicit Word(std::string t) : text(std::move(t)) {}
  Word(const Word&) = delete;
  Word& operator=(const Word&) = delete;
  virtual ~Word() = default;

  HRESULT IsSelected(BYTE* out) override;
  HRESULT GetLink(IMarkupStylerInfo** out) override;
  HRESULT GetRect(RECT* out) override;
  HRESULT GetIndex(int* out) override;

  // Measures the word in the device's selected font.
  void Measure(HDC dc);
  bool Placed() const { return lineBox && paragraph; }
  bool FirstOfLine() const { return lineBox && lineBox->firstWord == number; }
  // Where the word is drawn: its left edge (before the first-of-line overhang) and top.
  int X() const;
  int Top() const;
  // Recomputes the rectangle from the line the word stands on (empty when it stands on none).
  void UpdateRect();
  // Paints the word (nothing for a word that was never placed).
  void Draw(FormattingContext& ctx);
  // Forgets its line, paragraph and link.
  void Detach();

  std::atomic<LONG> refCount{0};
  std::string text;
  int width = 0, height = 0;
  int leftOverhang = 0, rightOverhang = 0;
  bool selected = false, previouslySelected = false;
  RECT rect{0, 0, 0, 0};
  int xOffset = 0;
  bool precededByBlank = false;
  int gapWidth = 1;
  int ascent = 2, descent = 1;
  int number = 0;
  bool firstOfLink = false;
  LinePtr lineBox;
  Counted<HTMLLayout> paragraph;
  HTMLTagAnchor* link = nullptr;  // not counted: the link lives as long as the document's tree
};

using WordPtr = Counted<Word>;

// Something that visits the words an element shows.
struct WordVisitor {
  virtual void Visit(Word& word) = 0;

 protected:
  ~WordVisitor() = default;
};
