// Window rectangles as components see them: a top-level window's rectangle includes its frame.
#pragma once

#include <QMargins>
#include <QRect>

#include "platform/ui/window_frame.h"
#include "platform/ui/window_types.h"

class QWidget;

// The frame rectangle in screen pixels of a top-level window; the geometry in the parent's
// client coordinates of a child.
QRect OuterRect(const QWidget* widget);
// Moves and sizes the window so that OuterRect becomes `outer`; a top-level window that has not
// shown yet is placed again once the window manager framed it, so that its frame lies at `outer`.
void PlaceOuter(QWidget* widget, const QRect& outer);
// Where a new top-level window of that size opens: centred on the owner's top-level window, or on
// the primary screen's work area when there is no owner.
RECT CentredOnOwner(HWND owner, int width, int height);

inline RECT RectOf(const QRect& r) {
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QRect QRectOf(const RECT& r) { return QRect(r.left, r.top, RectWidth(r), RectHeight(r)); }
