// Tags that break the flow: the horizontal rule and the line break.
#include <algorithm>

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/RtfWriter.h"
#include "htmlkit/MarkupStyler/TagClasses.h"

const RuntimeClass HTMLTagHorzRule::kClass{"HTMLTagHorzRule", 0};
const RuntimeClass HTMLTagLineBreak::kClass{"HTMLTagLineBreak", 0};

namespace {
// Sizes past this many pixels are taken as this many.
constexpr int kLargestRule = 1 << 20;
}  // namespace

void HTMLTagHorzRule::ReadAttributes(FormattingContext&) {
  // The defaults are set again on each reading: a centred, etched rule over the full text width.
  // An attribute that is absent therefore cannot keep a value from an earlier pass.
  align = 1;
  width = 100;
  percent = true;
  size = 3;
  noShade = false;
  colour = 0;
  ForEachAttribute([&](const std::string& attribute, const std::string& value) {
    if (attribute == "align") {
      align = AlignmentOf(value, align);
    } else if (attribute == "width") {
      width = std::clamp(LeadingNumber(value), 0, kLargestRule);
      // Finds the first character after the signs and digits. "50%" stops at index 2 on the
      // percent sign, so it is a percentage; "200" finds none and is pixels; a lone "%" stops at
      // index 0 and is not a percentage.
      size_t digits = value.find_first_not_of("+-0123456789");
      percent = digits != std::string::npos && digits > 0 && value[digits] == '%';
    } else if (attribute == "size") {
      size = std::clamp(LeadingNumber(value), 0, kLargestRule);
    } else if (attribute == "noshade") {
      noShade = true;
    } else if (attribute == "color") {
      if (std::optional<COLORREF> c = ParseColourValue(value)) {
        colour = *c;
        // Draw uses the colour only for a flat rule, so giving a colour also turns the etched look
        // off.
        noShade = true;
      }
    }
  });
}

void HTMLTagHorzRule::Layout(FormattingContext& ctx) {
  ctx.CloseLine();
  // The product is formed in 64 bits because a large width times the page width can exceed an int.
  // A width of 50 percent on 600 pixels gives 300.
  int w = percent ? static_cast<int>(static_cast<int64_t>(width) * ctx.PageTextWidth() / 100)
                  : ctx.ScreenToDevice(width);
  // Margins and indents wider than the page could make the text width negative, and the rectangle
  // must not turn inside out.
  w = std::max(w, 0);
  int x;
  if (align == 0)
    x = ctx.LineStart();
  else if (align == 2)
    x = ctx.pageWidth - w - ctx.rightMargin - ctx.rightIndent;
  else
    x = ctx.pageWidth / 2 - w / 2;
  const int gap = ctx.ScreenToDevice(7);
  const int y = ctx.penY + gap;
  rect = RECT{x, y, x + w, y + size};
  // The rule's space counts in the laid-out height, so the content height covers it.
  ctx.AdvanceY(rect.bottom + gap - ctx.penY);
  ctx.PenToLineStart();
}

void HTMLTagHorzRule::Draw(FormattingContext& ctx) {
  HDC dc = ctx.dc();
  // A rule of zero width or size has an empty rectangle and draws nothing.
  if (!dc || IsRectEmpty(&rect) || !ctx.InDrawArea(rect)) return;
  RECT r = rect;
  if (noShade)
    FillSolidRect(dc, &r, colour);
  else
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
}

void HTMLTagLineBreak::Layout(FormattingContext& ctx) { ctx.CloseLine(); }

void HTMLTagLineBreak::WriteRtf(FormattingContext&, RtfWriter& out) {
  // The break ends the paragraph with no space after it, then restores the 180 twips for the
  // paragraphs that follow.
  out.Code("\\sa0\\par\\sa180 ");
}
