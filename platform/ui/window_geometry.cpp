/*
 * Converts between a widget's Qt geometry and the rectangle that includes a top-level window's
 * frame, and works out centred positions for new windows.
 */
#include "platform/ui/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/ui/window.h"

QRect OuterRect(const QWidget* widget) {
  return widget->isWindow() ? widget->geometry().marginsAdded(FrameMargins(widget))
                            : widget->geometry();
}

void PlaceOuter(QWidget* widget, const QRect& outer) {
  if (!widget->isWindow()) {
    widget->setGeometry(outer);
    return;
  }
  PlaceFrame(widget, outer);
}

RECT CentredOnOwner(HWND owner, int width, int height) {
  QRect area;
  Window* ownerWindow = Window::FromHandle(owner);
  if (QWidget* ownerWidget = ownerWindow ? ownerWindow->Widget() : nullptr)
    area = ownerWidget->window()->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  // An owner at left 100 and 800 wide puts a 300 wide window at 100 + 250 = 350. A window wider
  // than the area sticks out evenly on both sides: 1000 wide starts at 0.
  const int x = area.left() + (area.width() - width) / 2;
  const int y = area.top() + (area.height() - height) / 2;
  return RECT{x, y, x + width, y + height};
}
