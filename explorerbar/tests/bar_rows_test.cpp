// The bar pane's row heights: four fifths at the start, the rows' ratio on resizing, and no
// division by zero for rows of nothing or an overhead above the height.
#include <gtest/gtest.h>

#include "explorerbar/WebPane/BarRows.h"

namespace {

TEST(BarRows, AtTheStartFourFifthsOverTheRest) {
  const BarRowHeights rows = InitialBarRows(500);
  EXPECT_EQ(rows.top, 400);
  EXPECT_EQ(rows.bottom, 100);
  EXPECT_EQ(InitialBarRows(333).top, 266) << "truncated";
  EXPECT_EQ(InitialBarRows(-5).top + InitialBarRows(-5).bottom, 0);
}

TEST(BarRows, ResizingKeepsTheRatioOverWhatTheOverheadLeaves) {
  struct Case {
    int top, bottom, height, overhead;
    BarRowHeights want;
  } cases[] = {
      {400, 100, 1000, 0, {800, 200}},
      {300, 100, 410, 10, {300, 100}},
      {200, 200, 607, 7, {300, 300}},
      {1, 2, 100, 0, {33, 67}},
      // Rows of nothing keep four fifths over the rest.
      {0, 0, 510, 10, {400, 100}},
      // An overhead above the height leaves nothing to divide.
      {400, 100, 50, 80, {0, 0}},
      {0, 0, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const BarRowHeights rows = ResizedBarRows(c.top, c.bottom, c.height, c.overhead);
    EXPECT_EQ(rows.top, c.want.top) << c.top << "/" << c.bottom << " in " << c.height;
    EXPECT_EQ(rows.bottom, c.want.bottom) << c.top << "/" << c.bottom << " in " << c.height;
  }
}

}  // namespace
