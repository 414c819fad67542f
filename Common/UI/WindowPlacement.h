// Placing child windows: a window's rectangle as its parent sees it, and moving a window only when
// its rectangle changes.
#pragma once

#include "platform/ui/window_types.h"

// Moves the window to newRect (its parent's client coordinates) when that differs from oldRect,
// keeping its z-order and activation, without moving when only the size changed and without
// sizing when only the place changed; then repaints it. Nothing for a NULL window.
void MoveWindowIfChanged(HWND window, const RECT& oldRect, const RECT& newRect);
// The window's rectangle in its parent's client coordinates; (0, 0, 0, 0) without a window or
// parent.
RECT GetWindowRectInParent(HWND window);
