/*
 * Turns markup or a saved state into one element tree and runs the passes over it. Read hands the
 * pieces found by ReadMarkup to TreeBuilder, which nests them with a stack of open blocks, while
 * LoadState takes the tree from saved bytes. Both start from an empty tree with the default styles
 * and end in Prepared, which has the elements cut their words and read their attributes anew. The
 * passes share the formatting context and walk in document order, and a new measurement calls for
 * a new layout.
 */
#include "htmlkit/MarkupStyler/HTMLDoc.h"

#include <climits>
#include <unordered_map>

#include "htmlkit/MarkupStyler/MarkupReading.h"
#include "htmlkit/MarkupStyler/RtfWriter.h"
#include "htmlkit/MarkupStyler/StateArchive.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/MarkupStyler/Text.h"

const RuntimeClass HTMLDoc::kClass{"HTMLDoc", 0};

namespace {

// The blocks open while reading, innermost last, with how many are open under each name so
// that an end tag finds out at once whether it closes anything.
class OpenBlocks {
 public:
  bool Empty() const { return blocks_.empty(); }
  HTMLBlock* Innermost() const { return blocks_.back(); }
  void Push(HTMLBlock* block) {
    blocks_.push_back(block);
    // Counted by name, so a tag must keep its name from here until Pop takes the block off again.
    ++counts_[block->OpeningTag()->Name()];
  }
  HTMLBlock* Pop() {
    HTMLBlock* block = blocks_.back();
    blocks_.pop_back();
    --counts_[block->OpeningTag()->Name()];
    return block;
  }
  // A name stays in the map with count 0 after its last block has closed, so finding it is not
  // enough.
  bool IsOpen(const std::string& name) const {
    auto found = counts_.find(name);
    return found != counts_.end() && found->second > 0;
  }

 private:
  std::vector<HTMLBlock*> blocks_;
  std::unordered_map<std::string, int> counts_;
};

// Ends a block: with its end tag when one was read, else with an implied one.
void CloseBlock(HTMLBlock* block, Counted<HTMLEndTag> end, StyleSheet& styles) {
  HTMLTag* opening = block->OpeningTag();
  if (!end) {
    end = MakeCounted<HTMLEndTag>();
    end->name = HTMLName::Of(opening->Name());
    // No tokens: it was never written, and its saved state says so.
    end->openToken.clear();
    end->implied = true;
  }
  end->opening = opening;
  block->Add(ElementPtr(end));
  // A sheet applies from its end on, so the styles it defines work as tags at once.
  if (auto* style = dynamic_cast<HTMLTagStyle*>(opening)) style->ApplySheet(styles);
}

// Builds the tree from the reading: start tags open blocks, end tags close them.
class TreeBuilder final : public MarkupSink {
 public:
  explicit TreeBuilder(HTMLDoc& doc) : doc_(doc) {}

  void Tag(MarkupTag read, MarkupSpan) override {
    if (read.kind == MarkupTag::Kind::kEnd) {
      auto end = MakeCounted<HTMLEndTag>();
      end->Take(std::move(read));
      // This test also guards the loop below: a block of this name is on the stack, so the loop
      // stops before the stack runs empty.
      if (!open_.IsOpen(end->Name())) {
        Add(ElementPtr(end));  // closes nothing: kept as written
        return;
      }
      // Blocks left open inside the one it closes end here.
      while (open_.Innermost()->OpeningTag()->Name() != end->Name())
        CloseBlock(open_.Pop(), {}, doc_.ctx.styles);
      // For <b><i>x</b>, if both tags open blocks, the loop has popped i with an implied end tag,
      // and b now takes the end tag that was read.
      CloseBlock(open_.Pop(), std::move(end), doc_.ctx.styles);
      return;
    }
    Counted<HTMLTag> tag = read.kind == MarkupTag::Kind::kSpecial
                               ? Counted<HTMLTag>(new HTMLSpecialTag)
                               : NewTagFor(read.name, doc_.ctx.styles);
    tag->Take(std::move(read));
    if (!tag->OpensBlock()) {
      Add(ElementPtr(tag));
      return;
    }
    auto block = MakeCounted<HTMLBlock>();
    // The tag goes in first because Push asks the block for its opening tag's name.
    block->Add(ElementPtr(tag));
    tag->block = block.get();
    // Added before Push, so that the block lands in the one around it and not in itself. The tree
    // then owns it, and the stack keeps only a bare pointer.
    Add(ElementPtr(block));
    open_.Push(block.get());
  }

  void Reference(MarkupReference read, MarkupSpan) override {
    Add(CharacterReference::Of(std::move(read)));
  }

  void Text(std::string text, const std::vector<size_t>&, MarkupSpan) override {
    Add(ElementPtr(MakeCounted<HTMLText>(std::move(text))));
  }

  // Closes the blocks left open at the end of the input.
  void Finish() {
    while (!open_.Empty()) CloseBlock(open_.Pop(), {}, doc_.ctx.styles);
  }

 private:
  void Add(ElementPtr element) {
    if (open_.Empty()) {
      element->parent = &doc_;
      doc_.items.push_back(std::move(element));
    } else {
      open_.Innermost()->Add(std::move(element));
    }
  }

  HTMLDoc& doc_;
  OpenBlocks open_;
};

struct SelectionRule final : WordVisitor {
  SelectionRule(FormattingContext& c, HRGN r) : ctx(c), region(r) {
    POINT a = ctx.selectionAnchor, b = ctx.selectionPoint;
    // y grows downwards, so x1, y1 is the upper of the two points, whichever way the user dragged.
    if (b.y < a.y) std::swap(a, b);
    x1 = a.x;
    y1 = a.y;
    x2 = b.x;
    y2 = b.y;
  }

  void Visit(Word& word) override {
    word.UpdateRect();
    const RECT& r = word.rect;
    bool selected;
    // A word left of the upper point counts only below the first selected word, which is why words
    // must be visited in order. One within the x range needs to touch the y range. One to the
    // right must have its bottom in that range: with y1 10 and y2 40, a bottom of 20 is selected,
    // while 45, on the line of the lower point, is not.
    if (r.right < x1)
      selected = ctx.selectionFirst && r.top >= ctx.selectionFirst->rect.bottom && r.top <= y2;
    else if (r.left <= x2)
      selected = r.bottom >= y1 && r.top <= y2;
    else
      selected = r.bottom <= y2 && r.bottom >= y1;
    if (selected) {
      if (!ctx.selectionFirst || word.number < ctx.selectionFirst->number)
        ctx.selectionFirst = WordPtr(&word);
      if (!ctx.selectionLast || word.number > ctx.selectionLast->number)
        ctx.selectionLast = WordPtr(&word);
    } else {
      if (ctx.selectionFirst.get() == &word) ctx.selectionFirst.Release();
      if (ctx.selectionLast.get() == &word) ctx.selectionLast.Release();
    }
    // The old state is kept before it is overwritten, so that only words that changed are added to
    // the region. With a null region just the selection is updated.
    word.previouslySelected = word.selected;
    word.selected = selected;
    if (region && word.previouslySelected != word.selected) {
      HRGN area = CreateRectRgnIndirect(&r);
      CombineRgn(region, region, area, RGN_OR);
      // CombineRgn has merged the area into the caller's region, so the temporary one must be
      // freed here.
      DeleteObject(area);
    }
  }

  FormattingContext& ctx;
  HRGN region;
  LONG x1, y1, x2, y2;
};

}  // namespace

HTMLDoc::~HTMLDoc() { Clear(); }

void HTMLDoc::Clear() {
  // Elements wait in a list of their own instead of being released through their parents, so a
  // deeply nested tree does not recurse through destructors.
  std::vector<ElementPtr> pending = std::move(items);
  items.clear();
  while (!pending.empty()) {
    ElementPtr element = std::move(pending.back());
    pending.pop_back();
    if (HTMLBlock* block = element->AsBlock()) {
      // The children move out before the block is detached and released, so it has nothing left to
      // destroy.
      for (ElementPtr& item : block->items) pending.push_back(std::move(item));
      block->items.clear();
    }
    element->Detach();
  }
  // The context refers to words, lines and elements of the old tree, so these must go with it.
  ctx.selectionFirst.Release();
  ctx.selectionLast.Release();
  ctx.pendingLine.Release();
  ctx.widestLine.Release();
  ctx.currentParagraph = nullptr;
  ctx.currentList = nullptr;
  ctx.currentLink = nullptr;
}

void HTMLDoc::StartLoad() {
  ctx.technology = -1;
  Clear();
  ctx.styles.InstallDefaults();
}

void HTMLDoc::Prepared() {
  Invalidate();
  needsLayout = true;
  measured = false;
}

void HTMLDoc::Read(MarkupInput& in) {
  StartLoad();
  TreeBuilder builder(*this);
  ReadMarkup(in, builder);
  // Must come before Prepared, so that blocks left open have their end tags and an unclosed style
  // sheet is applied before tags read their attributes.
  builder.Finish();
  Prepared();
}

std::string HTMLDoc::Text() const {
  std::string out;
  // Hidden content is included here, unlike in Walk, since the text is that of the whole document.
  VisitItems(items, false, [&](HTMLElt& element) { element.AppendText(&out); });
  return out;
}

std::string HTMLDoc::SaveState() const { return SaveDocumentState(*this); }

void HTMLDoc::LoadState(std::string_view bytes) {
  StartLoad();
  try {
    LoadDocumentState(*this, bytes);
  } catch (...) {
    // A failed load may leave part of a tree, so it is dropped and the empty document prepared
    // before the error goes on to the caller.
    Clear();
    Prepared();
    throw;
  }
  // Styles of the document apply before its tags read their attributes.
  Walk([&](HTMLLayout& element) {
    // Walk still visits the opening tag of a block whose content is hidden, so a style tag need
    // not show its content to be found.
    if (auto* style = dynamic_cast<HTMLTagStyle*>(&element)) style->ApplySheet(ctx.styles);
  });
  Prepared();
}

// --- Passes ---

void HTMLDoc::Invalidate() {
  ctx.Reset();
  // Numbers start at 1 because LineBox takes a first word of 0 to mean an empty line.
  ctx.wordCounter = 1;
  Walk([&](HTMLLayout& element) { element.Invalidate(ctx); });
  ctx.currentLink = nullptr;
  needsLayout = true;
  measured = false;
}

void HTMLDoc::MeasurePass() {
  ctx.ResetFont();
  ctx.currentList = nullptr;
  Walk([&](HTMLLayout& element) { element.Measure(ctx); });
  ctx.currentList = nullptr;
  measured = true;
  // Word widths may have changed, so an earlier layout no longer holds.
  needsLayout = true;
}

void HTMLDoc::LayoutPass() {
  ctx.Reset();
  needsLayout = false;
  ctx.penX = ctx.leftMargin;
  ctx.penY = ctx.topReserve;
  ctx.widestLine.Release();
  ctx.pendingLine.Release();
  ctx.firstLineOfLayout = true;
  Walk([&](HTMLLayout& element) { element.Layout(ctx); });
  ctx.currentParagraph = nullptr;
  ctx.currentList = nullptr;
  ctx.FinishLayout();
  // Every word knows its rectangle from now on, painted or not.
  struct UpdateRects final : WordVisitor {
    // Done in a second walk, so that no rectangle is taken before FinishLayout has run.
    void Visit(Word& word) override { word.UpdateRect(); }
  } update;
  Walk([&](HTMLLayout& element) { element.VisitWords(update); });
}

void HTMLDoc::DrawPass() {
  HDC dc = ctx.dc();
  // Reset before the check, so without a device context the count is 0 and not that of an earlier
  // pass.
  ctx.pageCount = 0;
  if (!dc) return;
  RECT area;
  // If the clip box can't be had, no area is set here and drawing goes on without it.
  if (GetClipBox(dc, &area) != ERROR) ctx.drawArea = area;
  ctx.SelectFont();
  Walk([&](HTMLLayout& element) { element.Draw(ctx); });
  ctx.drawArea.reset();
  ctx.currentList = nullptr;
}

int HTMLDoc::WidthPass(int from, int to) {
  ctx.ResetFont();
  WidthLine line;
  Walk([&](HTMLLayout& element) { element.Widen(ctx, from, to, line); });
  ctx.currentList = nullptr;
  if (line.empty) return 0;
  // The last word's overhang is still pending, as in LineBox before Finish: 40 used and 3 pending
  // give 43.
  return line.used + line.pendingRightOverhang;
}

void HTMLDoc::UpdateSelection(HRGN region) {
  SelectionRule rule(ctx, region);
  Walk([&](HTMLLayout& element) { element.VisitWords(rule); });
}

Word* HTMLDoc::HitTest(POINT point) {
  Word* hit = nullptr;
  Walk([&](HTMLLayout& element) {
    // The walk can't be stopped, so the first hit is kept and later elements are not asked.
    if (!hit) hit = element.HitTest(point);
  });
  return hit;
}

std::string HTMLDoc::Rtf() {
  RtfWriter out;
  Walk([&](HTMLLayout& element) { element.WriteRtf(ctx, out); });
  return out.Finish(ctx.styles);
}
