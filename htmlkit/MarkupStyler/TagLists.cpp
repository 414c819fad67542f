// Lists and their items.
#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/RtfWriter.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/MarkupStyler/Text.h"

const RuntimeClass HTMLTagList::kClass{"HTMLTagList", 0};
const RuntimeClass HTMLTagListItem::kClass{"HTMLTagListItem", 0};

// --- HTMLTagList ---

bool HTMLTagList::Ordered() const { return Name() == "ol"; }

// Numbering restarts here, so measuring again gives the same markers. The indent is half an inch
// (48 pixels at 96 per inch) and has to be set before Begin adds it.
void HTMLTagList::Measure(FormattingContext& ctx) {
  counter = 1;
  indent = ctx.LogPixelsX() / 2;
  Begin(ctx);
}

void HTMLTagList::Layout(FormattingContext& ctx) {
  // A list ends the paragraph it stands in.
  if (ParagraphTag* paragraph = ctx.currentParagraph) paragraph->EndLayout(ctx);
  Begin(ctx);
}

void HTMLTagList::EndLayout(FormattingContext& ctx) {
  End(ctx);
  ctx.LineBreak();
}

// Called from both Measure and Layout; begun_ makes the indents count once until End takes them
// back.
void HTMLTagList::Begin(FormattingContext& ctx) {
  if (begun_) return;
  begun_ = true;
  ctx.leftIndent += indent;
  ctx.rightIndent += indent;
  outer_ = ctx.currentList;
  ctx.currentList = this;
}

void HTMLTagList::End(FormattingContext& ctx) {
  if (!begun_) return;
  begun_ = false;
  ctx.leftIndent -= indent;
  ctx.rightIndent -= indent;
  // The list it stands in is current again.
  ctx.currentList = outer_;
  outer_ = nullptr;
}

// Each call uses up a number in an ordered list, so an item asks once per Measure.
std::string HTMLTagList::NextMarker() {
  if (Ordered()) return std::to_string(counter++) + ".";
  return "\xE2\x80\xA2";  // U+2022 bullet
}

// The RTF indent is a fixed 320 twips (16 points), independent of the indent on the page.
void HTMLTagList::WriteRtf(FormattingContext&, RtfWriter& out) { out.Code("\\par\\sa0\\li320 "); }

void HTMLTagList::WriteRtfEnd(FormattingContext&, RtfWriter& out) { out.Code("\\pn0\\par\\li0 "); }

// --- HTMLTagListItem ---

void HTMLTagListItem::Detach() {
  if (marker) marker->Detach();
  marker.Release();
  ParagraphTag::Detach();
}

void HTMLTagListItem::Invalidate(FormattingContext& ctx) {
  ReadAttributes(ctx);
  if (marker) marker->Detach();
  marker = MakeCounted<Word>();
  // Numbered as the item is entered, ahead of words that draw from the counter later.
  marker->number = ctx.wordCounter++;
}

void HTMLTagListItem::Measure(FormattingContext& ctx) {
  Begin(ctx);
  if (!marker) return;
  // An item outside any list has no marker and counts as unordered.
  HTMLTagList* list = ctx.currentList;
  marker->text = list ? list->NextMarker() : std::string();
  // Kept for WriteRtf, which does not look at the current list.
  ordered = list && list->Ordered();
  if (ctx.dc() && !marker->text.empty()) {
    marker->Measure(ctx.dc());
    // A quarter inch separates marker and text: at 96 pixels per inch a marker 14 wide counts as
    // 38, which also becomes the hanging indent.
    marker->width += ctx.LogPixelsX() / 4;
  } else {
    marker->width = 0;
  }
}

void HTMLTagListItem::Layout(FormattingContext& ctx) {
  // Comes first, because words are placed only while a paragraph is current; the marker then leads
  // the first line.
  StartLines(ctx);
  Begin(ctx);
  if (marker && !marker->text.empty()) ctx.PlaceWord(*marker);
}

void HTMLTagListItem::PlaceLine(FormattingContext& ctx, LineBox& line) {
  ParagraphTag::PlaceLine(ctx, line);
  // The lines after the first start after the marker.
  if (marker && !marker->text.empty()) ctx.hangingIndent = marker->width;
}

// The first line has no hanging indent yet and gets the full width; with a line width of 400 and a
// marker of 38, later lines get 362.
int HTMLTagListItem::AvailableWidth(const FormattingContext& ctx) const {
  return lineWidth - ctx.hangingIndent;
}

void HTMLTagListItem::EndLayout(FormattingContext& ctx) {
  EndLines(ctx, false);
  // After its last line is placed, so that the next item starts at the line start again.
  ctx.hangingIndent = 0;
  End(ctx);
}

void HTMLTagListItem::Draw(FormattingContext& ctx) {
  Begin(ctx);
  if (marker) marker->Draw(ctx);
}

void HTMLTagListItem::VisitWords(WordVisitor& visitor) {
  if (marker && marker->Placed()) visitor.Visit(*marker);
}

// Relies on the marker text and list kind that Measure stored.
void HTMLTagListItem::WriteRtf(FormattingContext&, RtfWriter& out) {
  out.Code("{\\pntext ");
  if (marker) out.Text(marker->text);
  out.Code(" }{\\*\\pn");
  out.Code(ordered ? "\\pnlvlbody\\pndec{\\pntxta .}" : "\\pnlvlblt");
  out.Code("\\pnsp310\\pnhang}");
}

void HTMLTagListItem::WriteRtfEnd(FormattingContext&, RtfWriter& out) { out.Code("\\par "); }
