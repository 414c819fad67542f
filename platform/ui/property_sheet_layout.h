// Where the parts of a property sheet go, from the size of its largest page: the tab bar and the
// frame round the pages of a tabbed sheet, the header band and the line above the buttons of a
// wizard, and the row of buttons along the bottom, right-aligned. Plain arithmetic in pixels.
#pragma once

#include <vector>

#include "platform/ui/window_types.h"

// Buttons that share one place in the row (a wizard's Next and Finish), the place's width and
// the gap before it.
struct ButtonSlot {
  std::vector<int> ids;
  int width = 0;
  int gapBefore = 0;
};

struct SheetShape {
  bool wizard = false;
  SIZE page{0, 0};       // the largest page
  int tabBarHeight = 0;  // tabbed sheets
  int bandHeight = 0;    // wizards with a header band
  std::vector<ButtonSlot> buttons;
  int buttonHeight = 0;
  int margin = 0;   // round the sheet's parts
  int padding = 0;  // between a tabbed sheet's frame and its pages
};

struct SheetLayout {
  SIZE client{0, 0};
  RECT band{0, 0, 0, 0};                      // empty without a band
  RECT tabs{0, 0, 0, 0};                      // tabbed sheets
  RECT frame{0, 0, 0, 0};                     // tabbed sheets: round the page area
  RECT page{0, 0, 0, 0};                      // where every page lies
  int lineY = -1;                             // wizards: the line above the buttons
  std::vector<std::pair<int, RECT>> buttons;  // by id
};

SheetLayout LayOutSheet(const SheetShape& shape);
