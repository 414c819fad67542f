// ArkTreeListener: what the tree's view hears of the tree. Structural changes come in
// before/after pairs (the item model of the view turns them into its own signals); the rest asks
// the view to show something. Every method does nothing by default.
#pragma once

#include "picker/ArkChooser/ArkNode.h"
#include "platform/ui/window_types.h"

// Where a point of the tree lies.
enum class TreeHitPart { kNowhere, kIndent, kButton, kStateIcon, kIcon, kLabel, kRight };
struct TreeHit {
  ArkNode* node = nullptr;
  TreeHitPart part = TreeHitPart::kNowhere;
  // On the item itself (its check box, icon or label); a point beside it is on no item.
  bool OnItem() const {
    return node && (part == TreeHitPart::kStateIcon || part == TreeHitPart::kIcon ||
                    part == TreeHitPart::kLabel);
  }
};

class ArkTreeListener {
 public:
  virtual ~ArkTreeListener() = default;

  // One node is inserted at `row` of `parent` (the root position for top-level items), with the
  // items below it.
  virtual void BeforeInsert(const ArkNode* /*parent*/, int /*row*/) {}
  virtual void AfterInsert() {}
  virtual void BeforeRemove(const ArkNode* /*parent*/, int /*row*/) {}
  virtual void AfterRemove() {}
  // The node at `from` goes to stand at `to` (its row afterwards) among its siblings.
  virtual void BeforeMove(const ArkNode* /*parent*/, int /*from*/, int /*to*/) {}
  virtual void AfterMove() {}
  // Everything below the root position is replaced.
  virtual void BeforeReset() {}
  virtual void AfterReset() {}
  // The node's text, image or marks changed.
  virtual void ItemChanged(const ArkNode* /*node*/) {}
  // Something drawn for many items changed (the selection, check boxes, options).
  virtual void Repaint() {}

  // The caret is now on the node (NULL: none).
  virtual void CaretMoved(const ArkNode* /*node*/) {}
  virtual void EnsureVisible(const ArkNode* /*node*/) {}
  virtual void Expand(const ArkNode* /*node*/) {}
  // Whether the tree hears the server's changes.
  virtual void LiveChanged(bool /*live*/) {}

  // A command was refused: the desktop's beep, and the no-entry cursor for half a second.
  virtual void Refused() {}
  // Begins editing the node's label; whether an edit began.
  virtual bool BeginEdit(const ArkNode* /*node*/) { return false; }
  // What a point of the screen hits in the tree.
  virtual TreeHit HitTestAt(POINT /*screen*/) { return TreeHit(); }
  // Expands a collapsed node, collapses an expanded one.
  virtual void ToggleExpanded(const ArkNode* /*node*/) {}
};
