// Paragraphs: the line bookkeeping every paragraph-like tag shares, and the styled paragraph.
#include <cstring>

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/RtfWriter.h"
#include "htmlkit/MarkupStyler/TagClasses.h"

const RuntimeClass HTMLTagPara::kClass{"HTMLTagPara", 0};

// --- ParagraphTag ---

void ParagraphTag::Detach() {
  // The line is a counted reference and is given up here, while the interrupted paragraph is a
  // plain pointer that must not outlive this tag's place in the document.
  lastLine.Release();
  interrupted = nullptr;
  HTMLTag::Detach();
}

// Makes this the current paragraph and remembers the one it interrupts, which EndLines puts back,
// so nested paragraphs work like a stack. Counters and held lines are cleared because layout can
// run again on the same tag.
void ParagraphTag::StartLines(FormattingContext& ctx) {
  interrupted = nullptr;
  if (ctx.currentParagraph && ctx.currentParagraph != this) {
    // The interrupted paragraph's words so far stand on their own line above this one's.
    ctx.CloseLine();
    interrupted = ctx.currentParagraph;
  }
  ctx.currentParagraph = this;
  ctx.pendingLine.Release();
  lastLine.Release();
  linesPlaced = lineHeights = 0;
  lineWidth = ctx.LineWidth();
  active = true;
}

void ParagraphTag::EndLines(FormattingContext& ctx, bool lineBreak) {
  // Without a matching StartLines there is nothing to end, which also makes a second call
  // harmless.
  if (!active) return;
  active = false;
  if (ctx.currentParagraph != this) return;
  // The last line is closed while this paragraph is still the current one, and only then is the
  // interrupted paragraph restored.
  ctx.CloseLine();
  // StartLines released lastLine, so a paragraph that has gained no line since then adds no break.
  if (lineBreak && lastLine) ctx.LineBreak();
  ctx.currentParagraph = interrupted;
  interrupted = nullptr;
}

void ParagraphTag::PlaceLine(FormattingContext& ctx, LineBox& line) {
  ++linesPlaced;
  lineHeights += line.height;
  ctx.PlaceLine(line);
}

// --- HTMLTagPara ---

void HTMLTagPara::ReadAttributes(FormattingContext& ctx) {
  // The sheet's style replaces the tag's own first, and the attributes are laid over it
  // afterwards, so an attribute wins over the sheet. If the sheet has no entry for the name, the
  // style the tag already holds stays.
  if (const Style* sheetStyle = ctx.styles.Lookup(Name())) style = *sheetStyle;
  ForEachAttribute([&](const std::string& attribute, const std::string& value) {
    if (attribute == "align") {
      style.alignment = AlignmentOf(value, style.alignment);
      style.flags |= kStyleAlignment;
    } else if (attribute == "bgrgb") {
      std::optional<COLORREF> colour =
          value.starts_with('#') ? ParseColourValue(value) : ColourByName(value);
      // A colour that cannot be read leaves the background and its flag as they were.
      if (colour) {
        style.background = *colour;
        style.flags |= kStyleBackground;
      }
    }
  });
}

// Saves the running format, then applies just the fields whose flag is set. The begun_ guard
// matters: a second Begin without an End would save the changed values as the old ones and add the
// indents twice.
void HTMLTagPara::Begin(FormattingContext& ctx) {
  if (begun_) return;
  begun_ = true;
  saved_.alignment = ctx.alignment;
  saved_.textColor = ctx.textColor;
  saved_.background = ctx.background;
  saved_.height = ctx.font.lfHeight;
  saved_.weight = ctx.font.lfWeight;
  saved_.italic = ctx.font.lfItalic;
  saved_.underline = ctx.font.lfUnderline;
  saved_.strikeOut = ctx.font.lfStrikeOut;
  std::memcpy(saved_.face, ctx.font.lfFaceName, LF_FACESIZE);
  const DWORD f = style.flags;
  if (f & kStyleAlignment) ctx.alignment = static_cast<SHORT>(style.alignment);
  // Indents are added here and subtracted in End, not saved and copied back, so they stack on
  // those of the enclosing tags.
  if (f & kStyleLeftIndent) ctx.leftIndent += style.leftIndent;
  if (f & kStyleRightIndent) ctx.rightIndent += style.rightIndent;
  if (f & kStyleColour) ctx.textColor = style.colour;
  if (f & kStyleBackground) ctx.background = style.background;
  // The style holds whole points and the context font holds tenths of a point: 12 becomes 120
  // here, and WriteRtf writes the same 12 as 24 half-points.
  if (f & kStyleSize) ctx.font.lfHeight = style.font.lfHeight * 10;
  if (f & kStyleWeight) ctx.font.lfWeight = style.font.lfWeight;
  if (f & kStyleItalic) ctx.font.lfItalic = style.font.lfItalic;
  if (f & kStyleUnderline) ctx.font.lfUnderline = style.font.lfUnderline;
  if (f & kStyleStrikeOut) ctx.font.lfStrikeOut = style.font.lfStrikeOut;
  if (f & kStyleFace) std::memcpy(ctx.font.lfFaceName, style.font.lfFaceName, LF_FACESIZE);
  ctx.SelectFont();
}

void HTMLTagPara::End(FormattingContext& ctx) {
  if (!begun_) return;
  begun_ = false;
  // Uses the same flags as Begin to choose what to restore, so the style must not change between
  // the two calls.
  const DWORD f = style.flags;
  if (f & kStyleAlignment) ctx.alignment = saved_.alignment;
  if (f & kStyleLeftIndent) ctx.leftIndent -= style.leftIndent;
  if (f & kStyleRightIndent) ctx.rightIndent -= style.rightIndent;
  if (f & kStyleColour) ctx.textColor = saved_.textColor;
  if (f & kStyleBackground) ctx.background = saved_.background;
  if (f & kStyleSize) ctx.font.lfHeight = saved_.height;
  if (f & kStyleWeight) ctx.font.lfWeight = saved_.weight;
  if (f & kStyleItalic) ctx.font.lfItalic = saved_.italic;
  if (f & kStyleUnderline) ctx.font.lfUnderline = saved_.underline;
  if (f & kStyleStrikeOut) ctx.font.lfStrikeOut = saved_.strikeOut;
  if (f & kStyleFace) std::memcpy(ctx.font.lfFaceName, saved_.face, LF_FACESIZE);
  ctx.SelectFont();
}

void HTMLTagPara::Layout(FormattingContext& ctx) {
  // StartLines closes any line of the interrupted paragraph, so it has to run before Begin changes
  // the alignment, indents and font.
  StartLines(ctx);
  Begin(ctx);
}

void HTMLTagPara::EndLayout(FormattingContext& ctx) {
  // Closes the last line under this paragraph's own format; End then takes that format away.
  EndLines(ctx, true);
  End(ctx);
}

void HTMLTagPara::WriteRtf(FormattingContext& ctx, RtfWriter& out) {
  static const char* const kAlign[] = {"\\ql ", "\\qc ", "\\qr "};
  // Without an alignment of its own the paragraph takes the context's. The clamp keeps the table
  // index within 0 to 2 whatever number the style holds.
  LONG align = (style.flags & kStyleAlignment) ? style.alignment : ctx.alignment;
  out.Code(kAlign[std::clamp<LONG>(align, 0, 2)]);
  // The alignment code stands before this brace, and the character codes after it stay inside the
  // group that WriteRtfEnd closes.
  out.Code("{\\s");
  out.Number(out.StyleIndex(style.name));
  const DWORD f = style.flags;
  if (f & kStyleColour) {
    out.Code("\\cf");
    out.Number(out.ColourIndex(style.colour));
  }
  if (f & kStyleSize) {
    out.Code("\\fs");
    out.Number(2L * style.font.lfHeight);
  }
  if ((f & kStyleWeight) && style.font.lfWeight > 399) out.Code("\\b");
  if ((f & kStyleItalic) && style.font.lfItalic) out.Code("\\i");
  if ((f & kStyleUnderline) && style.font.lfUnderline) out.Code("\\ul");
  if ((f & kStyleStrikeOut) && style.font.lfStrikeOut) out.Code("\\strike");
  if (f & kStyleFace) {
    out.Code("\\f");
    out.Number(out.FontIndex(style.font.lfFaceName));
  }
  out.Code(" ");
}

// Closes the group, then ends the paragraph with 180 twips, or 9 points, of space after it.
void HTMLTagPara::WriteRtfEnd(FormattingContext&, RtfWriter& out) { out.Code("}\\sa180\\par "); }
