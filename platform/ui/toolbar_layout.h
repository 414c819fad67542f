// Where the buttons of a toolbar go: plain arithmetic over the buttons and the toolbar's
// settings, without a window.
#pragma once

#include <vector>

#include "platform/ui/window_types.h"

struct ToolbarGeometry {
  int imageWidth = 16;
  int imageHeight = 15;
  int textRows = 0;  // label rows under the image; 0: no labels
  int textLineHeight = 0;
  int widestLabel = 0;  // in pixels, over all buttons
  int minWidth = 0;     // TB_SETBUTTONWIDTH; 0: none
  int maxWidth = 0;     // TB_SETBUTTONWIDTH; 0: none
  int fixedWidth = 0;   // TB_SETBUTTONSIZE; 0: computed
  int fixedHeight = 0;
  int indent = 0;               // before the first button
  bool vertical = false;        // one button per row
  bool dropDownArrows = false;  // TBSTYLE_EX_DRAWDDARROWS
};

struct ToolbarItem {
  bool separator = false;
  bool hidden = false;
  int separatorWidth = 0;  // 0: the default 8
  int width = 0;           // the button's own width (TBIF_SIZE); 0: the common width
  bool dropDown = false;   // BTNS_DROPDOWN
  bool wholeDropDown = false;
};

constexpr int kDropDownArrowWidth = 14;

// The common button size: the image and 7 pixels, and the label rows under it; the width at least
// the widest label and 6 pixels, within the button width limits.
SIZE ToolbarButtonSize(const ToolbarGeometry& geometry);
// The rectangle of each item (an empty one for hidden items), in the toolbar's client
// coordinates: a row from the indent, or a column with `vertical`.
std::vector<RECT> LayOutToolbar(const std::vector<ToolbarItem>& items,
                                const ToolbarGeometry& geometry);
// The extent of all visible items together.
SIZE ToolbarExtent(const std::vector<RECT>& rects);
