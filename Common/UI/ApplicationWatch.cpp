/*
 * Passes the application's events to a derived class's Watch from construction until Stop, holding
 * a module lock for the object's whole life.
 */
#include "Common/UI/ApplicationWatch.h"

#include <QCoreApplication>

#include "platform/com/module/module_lock.h"

ApplicationWatch::ApplicationWatch() {
  ModuleLock();
  QCoreApplication::instance()->installEventFilter(this);
}

ApplicationWatch::~ApplicationWatch() {
  Stop();
  ModuleUnlock();
}

void ApplicationWatch::Stop() {
  // The application object may already be gone at shutdown.
  if (watching_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(this);
  watching_ = false;
}

bool ApplicationWatch::eventFilter(QObject* receiver, QEvent* event) {
  return watching_ && Watch(receiver, event);
}
