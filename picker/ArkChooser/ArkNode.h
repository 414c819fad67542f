// ArkNode: one item of the picker's tree, with its record, its place among its parent's children
// and the states the tree keeps per item (marked, selected, images).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "picker/ArkChooser/ItemInfo.h"

// The tree's name of an item: a running 32-bit counter, never reused; 0 names no item.
using ItemKey = uint32_t;

struct ArkNode {
  ItemKey key = 0;
  ItemInfo info;
  ArkNode* parent = nullptr;  // NULL for the invisible root position only
  std::vector<std::unique_ptr<ArkNode>> children;
  int row = 0;        // the place among the parent's children
  bool live = false;  // the node is in the tree the view shows
  bool marked = false;
  bool selected = false;
  int normalImage = 0;
  int selectedImage = 0;

  // Whether this node or one of its ancestors (the root position excluded) has the id.
  bool IsOrIsUnder(const GUID& id) const {
    for (const ArkNode* at = this; at && at->parent; at = at->parent)
      if (at->info.id == id) return true;
    return false;
  }
  // Whether `ancestor` is this node or lies above it.
  bool IsWithin(const ArkNode* ancestor) const {
    for (const ArkNode* at = this; at; at = at->parent)
      if (at == ancestor) return true;
    return false;
  }
};

// The order of siblings: categories before objects, then by name, case-insensitive.
int CompareItems(const ItemInfo& a, const ItemInfo& b);
