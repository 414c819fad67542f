/*
 * Computes each rectangle of a sheet in one pass from top to bottom, with y as the running edge,
 * and moves no window itself.
 */
#include "platform/ui/property_sheet_layout.h"

#include <algorithm>

SheetLayout LayOutSheet(const SheetShape& s) {
  SheetLayout layout;
  int rowWidth = 0;
  for (const ButtonSlot& slot : s.buttons) rowWidth += slot.gapBefore + slot.width;
  const int inset = s.wizard ? 0 : s.padding;
  // The wider of page and button row decides: tabbed with margin 10, padding 5, page 200 and row
  // 240, max(230, 260) gives 260, and pageWidth grows to 230.
  const int width = std::max(s.page.cx + 2 * (s.margin + inset), rowWidth + 2 * s.margin);
  const int pageWidth = width - 2 * (s.margin + inset);

  int y = 0;
  if (s.wizard) {
    if (s.bandHeight > 0) layout.band = RECT{0, 0, width, s.bandHeight};
    y = s.bandHeight + s.margin;
    layout.page = RECT{s.margin, y, s.margin + pageWidth, y + s.page.cy};
    y = layout.page.bottom + s.margin;
    layout.lineY = y;
    y += s.margin;
  } else {
    y = s.margin;
    layout.tabs = RECT{s.margin, y, width - s.margin, y + s.tabBarHeight};
    y = layout.tabs.bottom;
    const int pageTop = y + s.padding;
    layout.page =
        RECT{s.margin + inset, pageTop, s.margin + inset + pageWidth, pageTop + s.page.cy};
    layout.frame = RECT{s.margin, y, width - s.margin, layout.page.bottom + s.padding};
    y = layout.frame.bottom + s.margin;
  }

  int x = width - s.margin - rowWidth;
  for (const ButtonSlot& slot : s.buttons) {
    x += slot.gapBefore;
    const RECT place{x, y, x + slot.width, y + s.buttonHeight};
    // Ids of one slot get the same rectangle, so Next and Finish lie on top of each other.
    for (int id : slot.ids) layout.buttons.emplace_back(id, place);
    x += slot.width;
  }
  layout.client = SIZE{width, y + s.buttonHeight + s.margin};
  return layout;
}
