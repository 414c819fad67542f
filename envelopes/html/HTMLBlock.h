// Blocks: a start tag that opens a container and everything up to the end tag that closes it, and
// the page, the root block of one parsed page. A block's children (its start tag first, then
// text, references, tags and sub-blocks) are kept in one list in document order.
//
// Blocks may nest as deeply as the page is long: writing, the handler passes and destruction walk
// them without recursion.
#pragma once

#include <string>
#include <vector>

#include "envelopes/html/HTMLTag.h"

class HTMLBlock : public HTMLChild {
 public:
  // startTag: the block's start tag (NULL for a page).
  HTMLBlock(PageOwner owner, Ptr<HTMLTag> startTag)
      : HTMLChild(std::move(owner), HTMLClass::kBlock), startTag_(std::move(startTag)) {}
  ~HTMLBlock() override;

  std::string DebugLabel() const override;
  void ShowInTree(HTMLTreeSink& tree, void* parentItem) const override;
  // Releases every child; true.
  bool Clear() override;
  // Each child's text in order.
  void AppendText(std::string& out) const override;

  // Each pass visits every element below the block in document order, a sub-block's start tag
  // first; true.
  bool ResolveLinks() override;
  bool NoteSources() override;
  bool MapSources() override;
  bool MakeInert() override;

  // Appends a child (text, reference, tag) or a sub-block at the end of the one list.
  void AddChild(Ptr<HTMLChild> child);
  void AddSubBlock(Ptr<HTMLBlock> block);

  HTMLTag* StartTag() const { return startTag_.get(); }
  const PageList<Ptr<HTMLChild>>& Children() const { return children_; }

 private:
  static void ReleaseChildren(PageList<Ptr<HTMLChild>>& children);
  // Calls pass on every child below this block that is not a block, in document order.
  template <class Pass>
  void Walk(Pass pass) const;

  Ptr<HTMLTag> startTag_;
  PageList<Ptr<HTMLChild>> children_;
};

// The root of one parsed page. Only a page scans text.
class HTMLPage : public HTMLBlock {
 public:
  explicit HTMLPage(PageOwner owner) : HTMLBlock(std::move(owner), Ptr<HTMLTag>()) {}

  // Reads the whole stream into the page, replacing what it held.
  void Parse(TextStream& stream) override;
  std::string DebugLabel() const override;
};
