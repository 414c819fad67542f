/*
 * Works out the button's colours, edges and rectangles from its type and style values alone.
 * KnobContentRect goes from control to content and KnobSizeForContent goes back, so a change to
 * the padding in one must be matched in the other.
 */
#include "htmlkit/MarkupKnob/KnobGeometry.h"

#include <algorithm>

#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/ui/edges.h"

COLORREF Lighten(COLORREF color, int amount) {
  int bytes[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
  int overflow = 0;
  for (int& b : bytes) {
    if (b == 0) continue;
    // Measured before the clamp below, which would lose the excess: 250 + 20 - 255 = 15.
    overflow = std::max(overflow, b + amount - 255);
    b = std::min(b + amount, 255);
  }
  // With no overflow a zero byte stays 0: (0, 100, 100) by 20 gives (0, 120, 120).
  for (int& b : bytes)
    if (b == 0) b = overflow;
  return RGB(static_cast<BYTE>(bytes[0]), static_cast<BYTE>(bytes[1]), static_cast<BYTE>(bytes[2]));
}

UINT KnobEdge(SHORT borderStyle) {
  switch (borderStyle) {
    case kKnobBorderRaised:
      return EDGE_RAISED;
    case kKnobBorderSunken:
      return EDGE_SUNKEN;
    case kKnobBorderEtched:
      return EDGE_ETCHED;
    case kKnobBorderBump:
      return EDGE_BUMP;
    default:
      return 0;
  }
}

RECT KnobContentRect(SHORT buttonType, int cx, int cy) {
  switch (buttonType) {
    case kKnobRadio:
    case kKnobCheck:
      return RECT{kKnobIndicatorRoom + kKnobPad, kKnobPad, cx - kKnobPad - 1, cy - kKnobPad - 1};
    case kKnobPush:
      // A push button of 100 by 30 gives {4, 4, 95, 25}, which is 92 by 22 pixels;
      // KnobSizeForContent adds 8 each way and returns 100 by 30.
      return RECT{kKnobInset + kKnobPad, kKnobInset + kKnobPad, cx - kKnobInset - kKnobPad - 1,
                  cy - kKnobInset - kKnobPad - 1};
    default:
      return RECT{0, 0, cx - 1, cy - 1};
  }
}

SIZE KnobSizeForContent(SHORT buttonType, int width, int height) {
  int cx = width, cy = height;
  if (buttonType != kKnobNone) {
    cx += 2 * kKnobPad;
    cy += 2 * kKnobPad;
  }
  if (buttonType == kKnobRadio || buttonType == kKnobCheck) cx += kKnobIndicatorRoom;
  if (buttonType == kKnobPush) {
    cx += 2 * kKnobInset;
    cy += 2 * kKnobInset;
  }
  return SIZE{std::max(cx, kKnobMinimumSide), std::max(cy, kKnobMinimumSide)};
}
