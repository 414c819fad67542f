// HTMLLayout: the base of the elements that take part in layout (texts, references, tags).
// The document walks them in order in each pass and calls the pass's hook.
#pragma once

#include "htmlkit/MarkupStyler/Element.h"
#include "platform/ui/draw/geometry.h"

class FormattingContext;
class RtfWriter;
class Word;
struct WidthLine;
struct WordVisitor;

class HTMLLayout : public HTMLElt {
 public:
  HTMLLayout* AsLayout() override { return this; }

  // Preparing the document: texts are cut into words, tags read their attributes.
  virtual void Invalidate(FormattingContext&) {}
  // Measuring every word in its font.
  virtual void Measure(FormattingContext&) {}
  virtual void Layout(FormattingContext&) {}
  virtual void Draw(FormattingContext&) {}
  // The width of words from..to on one unbroken line (IMarkupStyler::MeasureWidth).
  virtual void Widen(FormattingContext&, int /*from*/, int /*to*/, WidthLine&) {}
  // The placed words the element shows, in order.
  virtual void VisitWords(WordVisitor&) {}
  // The word under the point (texts only).
  virtual Word* HitTest(POINT) { return nullptr; }
  virtual void WriteRtf(FormattingContext&, RtfWriter&) {}
};
