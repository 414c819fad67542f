// The block tags that carry little formatting: div, blockquote, title, style and the table
// tags; and the attribute helpers the tags share.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/RtfWriter.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/MarkupStyler/Text.h"

const RuntimeClass HTMLTagDiv::kClass{"HTMLTagDiv", 0};
const RuntimeClass HTMLTagBlockQuote::kClass{"HTMLTagBlockQuote", 0};
const RuntimeClass HTMLTagTitle::kClass{"HTMLTagTitle", 0};
const RuntimeClass HTMLTagStyle::kClass{"HTMLTagStyle", 0};
const RuntimeClass HTMLTagTable::kClass{"HTMLTagTable", 0};
const RuntimeClass HTMLTagTableRow::kClass{"HTMLTagTableRow", 0};
const RuntimeClass HTMLTagTableCell::kClass{"HTMLTagTableCell", 0};

// --- Helpers ---

std::string TextInside(const HTMLBlock* block) {
  // Gathers only the block's direct items, so text inside a nested block is left out. Runs and
  // decoded character references join in document order, and the opening and end tags add nothing.
  // A null block gives an empty string.
  std::string text;
  if (!block) return text;
  for (const ElementPtr& item : block->items) {
    if (auto* run = dynamic_cast<const HTMLText*>(item.get()))
      text += run->text;
    else if (auto* reference = dynamic_cast<const CharacterReference*>(item.get()))
      text += reference->Character();
  }
  return text;
}

// Stops at the first character that is not part of the number, so "50%" gives 50 and a value with
// no leading digits gives 0. Large positive values saturate: "99999999999" gives INT_MAX.
int LeadingNumber(std::string_view value) {
  std::string digits(value);
  errno = 0;
  long number = std::strtol(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

// Only the first letter counts, in either case: left is 0, centre 1 and right 2. An empty or
// unrecognised value returns the fallback, so callers pass the current setting to keep it.
int AlignmentOf(std::string_view value, int fallback) {
  if (value.empty()) return fallback;
  switch (value[0]) {
    case 'C':
    case 'c':
      return 1;
    case 'L':
    case 'l':
      return 0;
    case 'R':
    case 'r':
      return 2;
    default:
      return fallback;
  }
}

// --- div ---

void HTMLTagDiv::ReadAttributes(FormattingContext&) {
  ForEachAttribute([&](const std::string& attribute, const std::string& value) {
    if (attribute == "align") align = AlignmentOf(value, align);
  });
}

// --- blockquote ---

void HTMLTagBlockQuote::Measure(FormattingContext& ctx) {
  // Half an inch in device pixels, 48 at 96 pixels per inch. It is set before Begin because Begin
  // adds it and End must subtract the same amount.
  indent = ctx.LogPixelsX() / 2;
  Begin(ctx);
}

void HTMLTagBlockQuote::Layout(FormattingContext& ctx) {
  // The words before the quote must be placed with the old indents, so the line closes before
  // Begin changes them. EndLayout closes the quote's last line before End for the same reason.
  ctx.CloseLine();
  Begin(ctx);
}

void HTMLTagBlockQuote::EndLayout(FormattingContext& ctx) {
  ctx.CloseLine();
  End(ctx);
}

void HTMLTagBlockQuote::Begin(FormattingContext& ctx) {
  if (begun_) return;
  begun_ = true;
  ctx.leftIndent += indent;
  ctx.rightIndent += indent;
}

void HTMLTagBlockQuote::End(FormattingContext& ctx) {
  if (!begun_) return;
  begun_ = false;
  ctx.leftIndent -= indent;
  ctx.rightIndent -= indent;
}

void HTMLTagBlockQuote::WriteRtf(FormattingContext&, RtfWriter& out) {
  // Twips, 1440 to the inch, so this is half an inch. The running total lives in the writer, so a
  // quote within a quote writes 1440 and its end returns to 720.
  out.leftIndent += 720;
  out.Code("\\li");
  out.Number(out.leftIndent);
  out.Code(" ");
}

void HTMLTagBlockQuote::WriteRtfEnd(FormattingContext&, RtfWriter& out) {
  out.leftIndent -= 720;
  out.Code("\\li");
  out.Number(out.leftIndent);
  out.Code(" ");
}

// --- title and style ---

void HTMLTagTitle::ReadAttributes(FormattingContext&) { text = TextInside(block); }

void HTMLTagTitle::Measure(FormattingContext& ctx) { ctx.title = text; }

void HTMLTagStyle::ReadAttributes(FormattingContext& ctx) { ApplySheet(ctx.styles); }

void HTMLTagStyle::ApplySheet(StyleSheet& styles) const { styles.Parse(TextInside(block)); }
