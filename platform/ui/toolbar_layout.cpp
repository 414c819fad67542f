/*
 * Works out a toolbar's rectangles in two steps: ToolbarButtonSize gives the common size, and
 * LayOutToolbar uses it to set the items end to end, advancing one position along the row or
 * column. ToolbarExtent then measures such a result.
 */
#include "platform/ui/toolbar_layout.h"

#include <algorithm>

SIZE ToolbarButtonSize(const ToolbarGeometry& g) {
  LONG width = g.imageWidth + 7;
  if (g.textRows > 0) width = std::max<LONG>(width, g.widestLabel + 6);
  if (g.minWidth > 0) width = std::max<LONG>(width, g.minWidth);
  // The lower limit wins over a smaller upper one: a minimum of 50 with a maximum of 40 gives at
  // least 50.
  if (g.maxWidth > 0) width = std::min<LONG>(width, std::max(g.maxWidth, g.minWidth));
  LONG height = g.imageHeight + 7;
  if (g.textRows > 0 && g.widestLabel > 0) height += g.textRows * g.textLineHeight;
  if (g.fixedWidth > 0) width = g.fixedWidth;
  if (g.fixedHeight > 0) height = g.fixedHeight;
  return SIZE{width, height};
}

std::vector<RECT> LayOutToolbar(const std::vector<ToolbarItem>& items, const ToolbarGeometry& g) {
  const SIZE button = ToolbarButtonSize(g);
  std::vector<RECT> rects;
  rects.reserve(items.size());
  LONG at = g.indent;
  for (const ToolbarItem& item : items) {
    if (item.hidden) {
      // A hidden item keeps an empty rectangle, so that rects[i] still belongs to items[i].
      rects.push_back(RECT{at, 0, at, 0});
      continue;
    }
    LONG extent;
    if (item.separator) {
      extent = item.separatorWidth > 0 ? item.separatorWidth : 8;
    } else {
      extent = item.width > 0 ? item.width : button.cx;
      if (item.wholeDropDown || (item.dropDown && g.dropDownArrows)) extent += kDropDownArrowWidth;
    }
    if (g.vertical) {
      // Down a column a separator's extent is its height, and it spans the common width.
      const LONG width = item.separator ? button.cx : extent;
      const LONG height = item.separator ? extent : button.cy;
      rects.push_back(RECT{0, at, width, at + height});
      at += height;
    } else {
      rects.push_back(RECT{at, 0, at + extent, button.cy});
      at += extent;
    }
  }
  return rects;
}

SIZE ToolbarExtent(const std::vector<RECT>& rects) {
  SIZE extent{0, 0};
  for (const RECT& r : rects) {
    if (IsRectEmpty(r)) continue;
    extent.cx = std::max(extent.cx, r.right);
    extent.cy = std::max(extent.cy, r.bottom);
  }
  return extent;
}
