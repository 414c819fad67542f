/*
 * Compares old and new rectangles to skip or narrow a child window's move, and converts a window's
 * screen rectangle to its parent's client coordinates, which such a move needs.
 */
#include "Common/UI/WindowPlacement.h"

#include "platform/ui/window_api.h"

void MoveWindowIfChanged(HWND window, const RECT& oldRect, const RECT& newRect) {
  if (!window || EqualRect(oldRect, newRect)) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (oldRect.left == newRect.left && oldRect.top == newRect.top) flags |= SWP_NOMOVE;
  // (0,0,50,20) to (10,0,60,20) stays 50 by 20, so it only moves.
  if (RectWidth(oldRect) == RectWidth(newRect) && RectHeight(oldRect) == RectHeight(newRect))
    flags |= SWP_NOSIZE;
  SetWindowPos(window, nullptr, newRect.left, newRect.top, RectWidth(newRect), RectHeight(newRect),
               flags);
  // FALSE repaints without erasing the background first.
  InvalidateRect(window, nullptr, FALSE);
}

RECT GetWindowRectInParent(HWND window) {
  RECT rect{0, 0, 0, 0};
  HWND parent = window ? GetParent(window) : nullptr;
  if (!parent || !GetWindowRect(window, &rect)) return RECT{0, 0, 0, 0};
  POINT topLeft{rect.left, rect.top};
  POINT bottomRight{rect.right, rect.bottom};
  // GetWindowRect gave screen coordinates.
  ScreenToClient(parent, &topLeft);
  ScreenToClient(parent, &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
