/*
 * Draws an edge as up to two nested one-pixel rings. DrawEdge picks the colours of the outer and
 * inner ring from the edge bits, has the lines drawn on the sides asked for, and shrinks its
 * working rectangle after each ring so that the next lies inside it.
 */
#include "platform/ui/edges.h"

#include <QColor>
#include <QPainter>

#include "platform/ui/colors.h"

namespace {

// One line of an edge: top-left and bottom-right colours.
void Line(QPainter& p, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  // A RECT's right and bottom are exclusive, so the last pixels drawn are one less. An empty
  // rectangle draws nothing.
  const int left = r.left, top = r.top, right = r.right - 1, bottom = r.bottom - 1;
  if (right < left || bottom < top) return;
  p.setPen(ColorOf(topLeft));
  if (flags & BF_TOP) p.drawLine(left, top, right, top);
  if (flags & BF_LEFT) p.drawLine(left, top, left, bottom);
  p.setPen(ColorOf(bottomRight));
  if (flags & BF_BOTTOM) p.drawLine(left, bottom, right, bottom);
  if (flags & BF_RIGHT) p.drawLine(right, top, right, bottom);
}

// Shrinks just the sides that were drawn, so on an open side the inner ring still reaches the
// rectangle's border.
RECT Inside(const RECT& r, UINT flags) {
  RECT in = r;
  if (flags & BF_LEFT) ++in.left;
  if (flags & BF_TOP) ++in.top;
  if (flags & BF_RIGHT) --in.right;
  if (flags & BF_BOTTOM) --in.bottom;
  return in;
}

}  // namespace

BOOL DrawEdge(QPainter& painter, RECT* rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF midLight = GetSysColor(COLOR_3DLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
  RECT r = *rect;
  // Line changes the pen; the caller gets its own back at restore.
  painter.save();
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    // The raised bit wins if both outer bits are set, and likewise for the inner ring.
    if (edge & BDR_RAISEDOUTER)
      Line(painter, r, flags, midLight, dark);
    else
      Line(painter, r, flags, shadow, light);
    r = Inside(r, flags);
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    if (edge & BDR_RAISEDINNER)
      Line(painter, r, flags, light, shadow);
    else
      Line(painter, r, flags, dark, midLight);
    r = Inside(r, flags);
  }
  painter.restore();
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}
