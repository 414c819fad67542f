// ArkTreeListener: what the tree's view hears of the tree. Structural changes come in
// before/after pairs (the item model of the view turns them into its own signals); the rest asks
// the view to show something. Every method does nothing by default.
#pragma once

#include "picker/ArkChooser/ArkNode.h"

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
};
