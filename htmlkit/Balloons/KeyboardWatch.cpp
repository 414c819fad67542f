#include "htmlkit/Balloons/KeyboardWatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "htmlkit/Balloons/PopupManager.h"
#include "htmlkit/Balloons/PopupWindow.h"

bool KeyboardWatch::Watch(QObject* receiver, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // A first press marks the key; its repeat or its release closes the transient popups.
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool first = event->type() == QEvent::KeyPress && !key->isAutoRepeat();
      if (first) {
        keyPressed_ = true;
      } else if (keyPressed_) {
        keyPressed_ = false;
        manager_->CloseTransient();
      }
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      if (!receiver->isWidgetType() || !manager_->Capturer()) return false;
      PopupWindow* capturer = manager_->Find(manager_->Capturer());
      if (!capturer) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (event->type() != QEvent::MouseButtonRelease) {
        buttonPressed_ = true;
        return true;
      }
      // The release of a press, or of the right button: the click the popup captured.
      if (buttonPressed_ || mouse->button() == Qt::RightButton) {
        buttonPressed_ = false;
        capturer->CapturedClick();
      }
      return true;
    }
    default:
      return false;
  }
}
