// The small rectangle operations the components use. A RECT's right and bottom edges lie
// outside it: (0, 0, 10, 5) holds 10 × 5 pixels.
#pragma once

#include "platform/ui/colors.h"
#include "platform/ui/window_types.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* to, const RECT* from);
// TRUE when the rectangle has no area (right <= left or bottom <= top).
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
// TRUE when the point lies inside: left <= x < right and top <= y < bottom.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
// The common part; an empty rectangle (and FALSE) when there is none.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
// The smallest rectangle holding both; an empty one is ignored. FALSE when the result is empty.
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
