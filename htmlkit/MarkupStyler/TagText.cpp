// Tags that change the running font: the text effects and font.
#include <cstring>

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/RtfWriter.h"
#include "htmlkit/MarkupStyler/TagClasses.h"

const RuntimeClass HTMLTagTextAffect::kClass{"HTMLTagTextAffect", 0};
const RuntimeClass HTMLTagFont::kClass{"HTMLTagFont", 0};

// --- Text effects ---

HTMLTagTextAffect::Effect HTMLTagTextAffect::EffectOf() const {
  // The tag's name alone decides the effect, and Begin, End and both RTF methods ask again each
  // time instead of storing it. The comparison is exact, so names must be in lower case.
  const std::string& name = Name();
  if (name == "b" || name == "strong") return Effect::kBold;
  if (name == "i" || name == "em") return Effect::kItalic;
  if (name == "u") return Effect::kUnderline;
  if (name == "s" || name == "strike") return Effect::kStrikeOut;
  if (name == "center") return Effect::kCentre;
  return Effect::kNone;
}

void HTMLTagTextAffect::Begin(FormattingContext& ctx) {
  // A second Begin before End would save the already changed value, and the old one would be lost.
  if (begun_) return;
  begun_ = true;
  switch (EffectOf()) {
    case Effect::kBold:
      // One saved value is enough because a tag changes a single setting. A b inside a b saves 700
      // and puts 700 back, so the text stays bold until the outer tag ends.
      saved_ = std::exchange(ctx.font.lfWeight, FW_BOLD);
      break;
    case Effect::kItalic:
      saved_ = std::exchange(ctx.font.lfItalic, 1);
      break;
    case Effect::kUnderline:
      saved_ = std::exchange(ctx.font.lfUnderline, 1);
      break;
    case Effect::kStrikeOut:
      saved_ = std::exchange(ctx.font.lfStrikeOut, 1);
      break;
    case Effect::kCentre:
      saved_ = std::exchange(ctx.alignment, 1);
      break;
    case Effect::kNone:
      break;
  }
  // Changing the font's fields does not by itself change what is selected for measuring and
  // drawing, so the font is selected again here and in End.
  ctx.SelectFont();
}

void HTMLTagTextAffect::End(FormattingContext& ctx) {
  if (!begun_) return;
  begun_ = false;
  // Must reach the same case as Begin, since saved_ holds a weight, a flag or an alignment
  // depending on the effect.
  switch (EffectOf()) {
    case Effect::kBold:
      ctx.font.lfWeight = saved_;
      break;
    case Effect::kItalic:
      ctx.font.lfItalic = static_cast<BYTE>(saved_);
      break;
    case Effect::kUnderline:
      ctx.font.lfUnderline = static_cast<BYTE>(saved_);
      break;
    case Effect::kStrikeOut:
      ctx.font.lfStrikeOut = static_cast<BYTE>(saved_);
      break;
    case Effect::kCentre:
      ctx.alignment = static_cast<SHORT>(saved_);
      break;
    case Effect::kNone:
      break;
  }
  ctx.SelectFont();
}

void HTMLTagTextAffect::WriteRtf(FormattingContext&, RtfWriter& out) {
  switch (EffectOf()) {
    case Effect::kBold:
      out.Code("{\\b ");
      break;
    case Effect::kItalic:
      out.Code("{\\i ");
      break;
    case Effect::kUnderline:
      out.Code("{\\ul ");
      break;
    case Effect::kStrikeOut:
      out.Code("{\\strike ");
      break;
    case Effect::kCentre:
      // Alignment belongs to the paragraph, not to a run of characters, so no group is opened, and
      // WriteRtfEnd writes no brace for it.
      out.Code("\\qc ");
      break;
    case Effect::kNone:
      break;
  }
}

void HTMLTagTextAffect::WriteRtfEnd(FormattingContext&, RtfWriter& out) {
  Effect effect = EffectOf();
  // Writes a brace only for the effects that opened one; an extra brace would close an enclosing
  // group.
  if (effect != Effect::kCentre && effect != Effect::kNone) out.Code("}");
}

// --- Font ---

void HTMLTagFont::ReadAttributes(FormattingContext&) {
  // Cleared first, so an attribute counts only if this reading finds it. A colour that cannot be
  // parsed leaves its flag unset and the surrounding colour in force.
  flags = 0;
  ForEachAttribute([&](const std::string& attribute, const std::string& value) {
    if (attribute == "color") {
      if (std::optional<COLORREF> c = ParseColourValue(value)) {
        colour = *c;
        flags |= kStyleColour;
      }
    } else if (attribute == "size") {
      size = LeadingNumber(value);
      flags |= kStyleSize;
    } else if (attribute == "face") {
      face = value;
      flags |= kStyleFace;
    }
  });
}

void HTMLTagFont::Begin(FormattingContext& ctx) {
  if (begun_) return;
  begun_ = true;
  // All three settings are saved whatever the flags say, which lets End restore them without
  // looking at the flags.
  savedColour_ = ctx.textColor;
  savedHeight_ = ctx.font.lfHeight;
  std::memcpy(savedFace_, ctx.font.lfFaceName, LF_FACESIZE);
  if (flags & kStyleFace) SetFaceName(&ctx.font, face);
  if (flags & kStyleColour) ctx.textColor = colour;
  if (flags & kStyleSize) ctx.font.lfHeight = size * 10;
  ctx.SelectFont();
}

void HTMLTagFont::End(FormattingContext& ctx) {
  if (!begun_) return;
  begun_ = false;
  ctx.textColor = savedColour_;
  ctx.font.lfHeight = savedHeight_;
  std::memcpy(ctx.font.lfFaceName, savedFace_, LF_FACESIZE);
  ctx.SelectFont();
}

void HTMLTagFont::WriteRtf(FormattingContext& ctx, RtfWriter& out) {
  // The group opens even when no attribute was given, because WriteRtfEnd closes one without
  // checking.
  out.Code("{");
  if (flags & kStyleFace) {
    // The face goes through a LOGFONT, as it does in Begin, so the font index is looked up under
    // the name in the form that SetFaceName stores.
    LOGFONT named{};
    SetFaceName(&named, face);
    out.Code("\\f");
    out.Number(out.FontIndex(named.lfFaceName));
  }
  if (flags & kStyleColour) {
    out.Code("\\cf");
    out.Number(out.ColourIndex(colour));
  }
  if (flags & kStyleSize) {
    long points = ctx.font.lfHeight / 10;
    out.Code("\\fs");
    // RTF counts font sizes in half-points, hence the factor of 2. A size of 3 cancels the 9 and
    // keeps the context's own size: a height of 120 is 12 points and gives 24, while size 4 gives
    // 30.
    out.Number(2 * (points + 3L * size - 9));
  }
  // A blank ends the last code, so that text starting with a digit stays text.
  if (flags) out.Code(" ");
}

void HTMLTagFont::WriteRtfEnd(FormattingContext&, RtfWriter& out) { out.Code("}"); }
