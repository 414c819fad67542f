// HTMLDoc: the document behind one formatter object. It owns the element tree and the
// formatting context (with the style sheet), reads markup into the tree, and runs the passes
// over it. Every walk over the tree is iterative, so nesting depth costs no stack.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "htmlkit/MarkupStyler/Element.h"
#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/Tags.h"

class MarkupInput;

class HTMLDoc final : public HTMLElt {
 public:
  DECLARE_RUNTIME_CLASS()
  HTMLDoc() = default;
  ~HTMLDoc() override;

  // Replaces the content with the markup read from the input, then prepares it. Never fails on
  // markup: a start tag never closed is closed where the input ends, an end tag that crosses
  // open blocks closes them, an end tag that closes nothing is kept as it is. Throws
  // std::bad_alloc when memory runs out (the tree then holds what was read).
  void Read(MarkupInput& in);
  // The markup text of the document.
  std::string Text() const;
  bool HasContent() const { return !items.empty(); }
  // Lets go of every element (detaching each, so that those a client still holds are inert).
  void Clear();

  // The saved state (docs/formats/markup-state.md); loading replaces the content and prepares
  // it, and throws StateError on a malformed state (leaving the document empty).
  std::string SaveState() const;
  void LoadState(std::string_view bytes);

  // --- Passes ---
  // Prepares the document: reset, texts cut into words, tags read their attributes.
  void Invalidate();
  void MeasurePass();
  void LayoutPass();
  void DrawPass();
  int WidthPass(int from, int to);
  void UpdateSelection(HRGN region);
  Word* HitTest(POINT point);
  std::string Rtf();

  // Visits the items below `root` in document order, a block's items in place of the block.
  // With skipHidden, the content of a block whose tag shows none is left out (its tags are
  // visited).
  template <class F>
  static void VisitItems(const std::vector<ElementPtr>& root, bool skipHidden, F&& visit) {
    struct Frame {
      const std::vector<ElementPtr>* items;
      size_t next;
    };
    std::vector<Frame> stack{{&root, 0}};
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next == frame.items->size()) {
        stack.pop_back();
        continue;
      }
      HTMLElt* element = (*frame.items)[frame.next++].get();
      HTMLBlock* block = element->AsBlock();
      if (!block) {
        visit(*element);
        continue;
      }
      HTMLTag* opening = block->OpeningTag();
      if (skipHidden && opening && !opening->ShowsContent()) {
        visit(*opening);
        if (HTMLEndTag* end = block->ClosingTag()) visit(*end);
      } else {
        stack.push_back({&block->items, 0});
      }
    }
  }

  // Visits the layout elements in document order, leaving out content that is not shown.
  template <class F>
  void Walk(F&& visit) {
    VisitItems(items, true, [&](HTMLElt& element) {
      if (HTMLLayout* layout = element.AsLayout()) visit(*layout);
    });
  }

  void AppendText(std::string* out) const override { *out += Text(); }
  void Save(StateWriter&) const override {}
  void Load(StateReader&) override {}

  std::vector<ElementPtr> items;
  FormattingContext ctx;
  bool needsLayout = false;
  bool measured = false;

 private:
  // Forgets the device technology, clears the tree and reinstalls the default styles.
  void StartLoad();
  void Prepared();
};
