/*
 * Keeps a block's children in one list and carries text output and the handler passes to
 * everything below it. Walk drives them from an explicit stack and hands only children that are
 * not blocks to the pass; ShowInTree has its own loop because it must also add an item for each
 * sub-block. AddChild sets a child's parent and position, and ReleaseChildren, shared by Clear and
 * the destructor, cuts the parent link again.
 */
#include "envelopes/html/HTMLBlock.h"

#include <utility>

// Without recursion: a child block that nothing else holds gives its own children to the list
// first, so every block is destroyed empty.
void HTMLBlock::ReleaseChildren(PageList<Ptr<HTMLChild>>& children) {
  std::vector<Ptr<HTMLChild>> pending(std::make_move_iterator(children.begin()),
                                      std::make_move_iterator(children.end()));
  children.clear();
  while (!pending.empty()) {
    Ptr<HTMLChild> child = std::move(pending.back());
    pending.pop_back();
    // A child that someone else still holds outlives the block, so it must not keep a pointer to
    // it.
    child->parent_ = nullptr;
    // A count of 1 is the local pointer's own reference: the block is destroyed at the end of this
    // round. With a higher count it lives on and keeps its children.
    if (child->Class() == HTMLClass::kBlock && child->refCount.load() == 1) {
      auto& block = static_cast<HTMLBlock&>(*child);
      for (Ptr<HTMLChild>& grandchild : block.children_) pending.push_back(std::move(grandchild));
      // The block's destructor runs ReleaseChildren again and must find no moved-from entries to
      // work on.
      block.children_.clear();
    }
  }
}

HTMLBlock::~HTMLBlock() { ReleaseChildren(children_); }

template <class Pass>
void HTMLBlock::Walk(Pass pass) const {
  struct Level {
    const HTMLBlock* block;
    size_t next;
  };
  std::vector<Level> levels{{this, 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.block->children_.size()) {
      levels.pop_back();
      continue;
    }
    // The index advances before the push below, which may move the stack's storage and leave
    // `level` dangling. Popping a finished level then resumes its parent at the next child.
    HTMLChild* child = level.block->children_[level.next++].get();
    if (child->Class() == HTMLClass::kBlock)
      levels.push_back({static_cast<HTMLBlock*>(child), 0});
    else
      pass(*child);
  }
}

std::string HTMLBlock::DebugLabel() const {
  return "HTMLBlock:" + (startTag_ ? startTag_->DebugLabel() : std::string("<n/a>"));
}

void HTMLBlock::ShowInTree(HTMLTreeSink& tree, void* parentItem) const {
  struct Level {
    const HTMLBlock* block;
    void* item;
    size_t next;
  };
  std::vector<Level> levels{{this, tree.AddItem(DebugLabel(), parentItem), 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.block->children_.size()) {
      levels.pop_back();
      continue;
    }
    void* item = level.item;
    const HTMLChild* child = level.block->children_[level.next++].get();
    if (child->Class() == HTMLClass::kBlock) {
      auto* block = static_cast<const HTMLBlock*>(child);
      levels.push_back({block, tree.AddItem(block->DebugLabel(), item), 0});
    } else {
      child->ShowInTree(tree, item);
    }
  }
}

bool HTMLBlock::Clear() {
  ReleaseChildren(children_);
  return true;
}

void HTMLBlock::AppendText(std::string& out) const {
  Walk([&out](const HTMLChild& child) { child.AppendText(out); });
}

bool HTMLBlock::ResolveLinks() {
  Walk([](HTMLChild& child) { child.ResolveLinks(); });
  return true;
}

bool HTMLBlock::NoteSources() {
  Walk([](HTMLChild& child) { child.NoteSources(); });
  return true;
}

bool HTMLBlock::MapSources() {
  Walk([](HTMLChild& child) { child.MapSources(); });
  return true;
}

bool HTMLBlock::MakeInert() {
  Walk([](HTMLChild& child) { child.MakeInert(); });
  return true;
}

void HTMLBlock::AddChild(Ptr<HTMLChild> child) {
  child->parent_ = this;
  // Read before the append, so the first child gets 0. Positions stay equal to list indexes
  // because children are only appended or released all together.
  child->position_ = children_.size();
  children_.push_back(std::move(child), Arena());
}

void HTMLBlock::AddSubBlock(Ptr<HTMLBlock> block) { AddChild(std::move(block)); }

std::string HTMLPage::DebugLabel() const { return "HTMLPage:<n/a>"; }
