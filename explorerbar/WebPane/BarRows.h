// The heights of the bar pane's two rows (the tree face over the annotation control): 80 % and
// 20 % at the start, the rows' own ratio after that, over the height the splitter leaves them.
#pragma once

struct BarRowHeights {
  int top;
  int bottom;
};

inline constexpr int kTopRowMinimum = 100;
inline constexpr int kBottomRowMinimum = 30;

// The rows of a pane `height` pixels high at its making: four fifths (truncated) and the rest.
BarRowHeights InitialBarRows(int height);
// The rows after the pane became `height` pixels high, when the rows are `top` and `bottom` and
// the splitter takes `overhead` pixels of its own: the rows' ratio (80 to 20 when both are 0) of
// what the overhead leaves (nothing when it takes more than the height), the top row truncated.
BarRowHeights ResizedBarRows(int top, int bottom, int height, int overhead);
