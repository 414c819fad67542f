#include "platform/ui/window_geometry.h"

#include <QWidget>
#include <QWindow>
#include <algorithm>

QMargins FrameMargins(const QWidget* widget) {
  if (!widget->isWindow()) return QMargins();
  if (QWindow* window = widget->windowHandle()) return window->frameMargins();
  return QMargins();
}

QRect OuterRect(const QWidget* widget) {
  return widget->isWindow() ? widget->geometry().marginsAdded(FrameMargins(widget))
                            : widget->geometry();
}

void PlaceOuter(QWidget* widget, const QRect& outer) {
  if (!widget->isWindow()) {
    widget->setGeometry(outer);
    return;
  }
  const QMargins margins = FrameMargins(widget);
  const QRect client = outer.marginsRemoved(margins);
  widget->setGeometry(client.left(), client.top(), std::max(client.width(), 0),
                      std::max(client.height(), 0));
}
