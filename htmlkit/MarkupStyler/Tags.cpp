/*
 * Keeps each tag as the pieces that were read, so that it can be written back, and ties start
 * tags, end tags and blocks together. A block holds its items by counted reference, while the
 * links between a tag, its block and its end tag are plain pointers that Detach clears. During a
 * pass an end tag does no formatting itself but calls the matching end hook of its opening tag.
 */
#include "htmlkit/MarkupStyler/Tags.h"

#include "htmlkit/MarkupStyler/StateArchive.h"

const RuntimeClass HTMLTag::kClass{"HTMLTag", 0};
const RuntimeClass HTMLEndTag::kClass{"HTMLEndTag", 0};
const RuntimeClass HTMLSpecialTag::kClass{"HTMLSpecialTag", 0};
const RuntimeClass HTMLBlock::kClass{"HTMLBlock", 0};

// --- HTMLTag ---

void HTMLTag::Take(MarkupTag read) {
  openToken = std::move(read.openToken);
  name = HTMLName::Of(std::move(read.name));
  items.reserve(read.items.size());
  for (MarkupTag::Item& item : read.items) {
    // Each item is filled on one side only, attribute or separator, and AppendText relies on that
    // to choose what to write.
    if (item.attribute)
      items.push_back(TagItem{{}, HTMLAttribute::Of(std::move(*item.attribute))});
    else
      items.push_back(TagItem{std::move(item.separator), {}});
  }
  closeToken = std::move(read.closeToken);
}

void HTMLTag::AppendText(std::string* out) const {
  out->append(openToken);
  if (name) name->AppendText(out);
  for (const TagItem& item : items) {
    if (item.attribute)
      item.attribute->AppendText(out);
    else
      out->append(item.separator);
  }
  out->append(closeToken);
}

void HTMLTag::Save(StateWriter& out) const {
  out.String(openToken);
  out.String(closeToken);
  out.Object(name.get());
}

// Reads in exactly the order Save writes; a change to one needs the same change in the other.
void HTMLTag::Load(StateReader& in) {
  openToken = in.String();
  closeToken = in.String();
  name = in.ObjectOf<HTMLName>();
}

void HTMLTag::Detach() {
  block = nullptr;
  HTMLLayout::Detach();
}

const std::string& HTMLTag::Name() const {
  // Static, so a reference to it stays valid when the tag has no name.
  static const std::string kNone;
  return name ? name->name : kNone;
}

// --- HTMLEndTag ---

void HTMLEndTag::Load(StateReader& in) {
  HTMLTag::Load(in);
  // The flag is not saved on its own: an implied end tag has empty tokens, so an empty opening
  // token identifies it.
  implied = openToken.empty();
}

void HTMLEndTag::AppendText(std::string* out) const {
  if (!implied) HTMLTag::AppendText(out);
}

void HTMLEndTag::Detach() {
  opening = nullptr;
  HTMLTag::Detach();
}

void HTMLEndTag::Invalidate(FormattingContext& ctx) {
  if (opening) opening->EndInvalidate(ctx);
}
void HTMLEndTag::Measure(FormattingContext& ctx) {
  if (opening) opening->EndMeasure(ctx);
}
void HTMLEndTag::Layout(FormattingContext& ctx) {
  if (opening) opening->EndLayout(ctx);
}
void HTMLEndTag::Draw(FormattingContext& ctx) {
  if (opening) opening->EndDraw(ctx);
}
void HTMLEndTag::Widen(FormattingContext& ctx, int, int, WidthLine&) {
  // Widening has no end hook of its own, so End is called directly.
  if (opening) opening->End(ctx);
}
void HTMLEndTag::WriteRtf(FormattingContext& ctx, RtfWriter& out) {
  if (opening) opening->WriteRtfEnd(ctx, out);
}

// --- HTMLBlock ---

HTMLEndTag* HTMLBlock::ClosingTag() const {
  if (items.size() < 2) return nullptr;
  auto* end = dynamic_cast<HTMLEndTag*>(items.back().get());
  // The first test on the pointer matters: a stray end tag has no opening, and a block whose first
  // item is no tag has none either, and two nulls must not count as a match.
  return end && end->opening && end->opening == OpeningTag() ? end : nullptr;
}

void HTMLBlock::Add(ElementPtr item) {
  item->parent = this;
  // Must come before the push, which moves the item away and makes the list non-empty.
  if (items.empty()) opening_ = dynamic_cast<HTMLTag*>(item.get());
  items.push_back(std::move(item));
}

void HTMLBlock::Detach() {
  // The items are released by the document one by one (Clear), never here.
  opening_ = nullptr;
  HTMLElt::Detach();
}
