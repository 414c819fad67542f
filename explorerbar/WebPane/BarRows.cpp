/*
 * Divides a height into two whole-pixel rows; the lower row is the remainder, so no pixel is lost
 * to rounding.
 */
#include "explorerbar/WebPane/BarRows.h"

#include <algorithm>

BarRowHeights InitialBarRows(int height) {
  // A height of 33 gives 26 and 7.
  const int top = std::max(height, 0) * 8 / 10;
  return {top, std::max(height, 0) - top};
}

BarRowHeights ResizedBarRows(int top, int bottom, int height, int overhead) {
  const int usable = std::max(height - overhead, 0);
  const int sum = std::max(top, 0) + std::max(bottom, 0);
  // Two empty rows have no ratio, and the fixed 0.8 avoids dividing by zero.
  const double ratio = sum > 0 ? static_cast<double>(std::max(top, 0)) / sum : 0.8;
  const int newTop = static_cast<int>(ratio * usable);
  return {newTop, usable - newTop};
}
