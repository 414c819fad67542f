/*
 * Paints a sample rectangle in a given colour with the edge that belongs to a border style.
 */
#include "htmlkit/MarkupKnob/KnobEdgePreview.h"

#include <QPainter>
#include <QWidget>

#include "htmlkit/MarkupKnob/KnobGeometry.h"
#include "platform/ui/edges.h"
#include "platform/ui/window_api.h"

void KnobEdgePreview::Show(COLORREF fill, SHORT borderStyle) {
  fill_ = fill;
  borderStyle_ = borderStyle;
  // Before the window is created the values are just stored, and the first paint uses them.
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT KnobEdgePreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Reports the background as done, because WM_PAINT fills the whole area; erasing first would
      // only flicker.
      return TRUE;
    case WM_PAINT:
      if (QPainter* painter = PaintPainter(wParam)) {
        RECT bounds{0, 0, Widget()->width(), Widget()->height()};
        painter->fillRect(Widget()->rect(), ColorOf(fill_));
        // A style whose edge is 0 gets the plain fill.
        if (const UINT edge = KnobEdge(borderStyle_)) DrawEdge(*painter, &bounds, edge, BF_RECT);
      }
      return 0;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}
