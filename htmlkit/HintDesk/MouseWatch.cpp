#include "htmlkit/HintDesk/MouseWatch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "htmlkit/HintDesk/NoteServer.h"
#include "platform/com/module/module_lock.h"
#include "platform/ui/window.h"

// The module stays loaded while a watch lives (it may be deleted later, from the event loop).
MouseWatch::MouseWatch(NoteServer* server) : server_(server) {
  ModuleLock();
  qApp->installEventFilter(this);
}

MouseWatch::~MouseWatch() {
  Stop();
  ModuleUnlock();
}

void MouseWatch::Stop() {
  if (qApp) qApp->removeEventFilter(this);
  server_ = nullptr;
}

bool MouseWatch::eventFilter(QObject* receiver, QEvent* event) {
  if (!server_ || event->type() != QEvent::MouseMove || !receiver->isWidgetType()) return false;
  Window* window = Window::FromWidget(static_cast<QWidget*>(receiver), true);
  const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  server_->MouseMoved(window ? window->Handle() : nullptr, POINT{at.x(), at.y()});
  return false;
}
