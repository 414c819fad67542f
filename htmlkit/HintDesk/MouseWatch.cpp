/*
 * Turns the mouse moves that widgets receive into a window handle, null where no Window is found,
 * and a screen point for the note server, returning false every time.
 */
#include "htmlkit/HintDesk/MouseWatch.h"

#include <QMouseEvent>
#include <QWidget>

#include "htmlkit/HintDesk/NoteServer.h"
#include "platform/ui/window.h"

bool MouseWatch::Watch(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::MouseMove || !receiver->isWidgetType()) return false;
  Window* window = Window::FromWidget(static_cast<QWidget*>(receiver), true);
  const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  server_->MouseMoved(window ? window->Handle() : nullptr, POINT{at.x(), at.y()});
  return false;
}
