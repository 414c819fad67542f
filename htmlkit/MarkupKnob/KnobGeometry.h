// The arithmetic of the HTML button: its background colours, where its content lies and how big
// it becomes around a content size. Plain numbers, no window.
#pragma once

#include "platform/ui/colors.h"
#include "platform/ui/window_types.h"

// Space between the content and the button face, and the push button's edge.
constexpr int kKnobPad = 2;
constexpr int kKnobInset = 2;
// The width the radio or check indicator takes at the left.
constexpr int kKnobIndicatorRoom = 15;
// The smallest side the control takes when it sizes itself.
constexpr int kKnobMinimumSide = 7;

// Each non-zero byte of red, green and blue grows by `amount` up to 255, and every byte that is
// 0 becomes the largest overflow past 255: (250, 0, 100) by 20 gives (255, 15, 120).
COLORREF Lighten(COLORREF color, int amount);

// The edge (EDGE_ of platform/ui/edges.h) of a border style; 0 for none.
UINT KnobEdge(SHORT borderStyle);

// The content rectangle (right and bottom inclusive) of a control of cx by cy pixels.
RECT KnobContentRect(SHORT buttonType, int cx, int cy);

// The control's size around content of width by height pixels: the padding on both sides, the
// indicator's room for radio and check buttons, the edge of push buttons, none of it for type
// None; each side at least kKnobMinimumSide.
SIZE KnobSizeForContent(SHORT buttonType, int width, int height);
