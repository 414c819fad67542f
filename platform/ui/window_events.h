// What a window's widget lives through, turned into messages for its window procedure (see
// window.h): one filter per window, installed on its widget.
#pragma once

#include <QObject>
#include <QWidget>

#include "platform/ui/window_types.h"

class Window;

class WindowEvents final : public QObject {
 public:
  explicit WindowEvents(Window* window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Mouse(QWidget* widget, QEvent* event);
  Window* window_;
};

// The widget of windows whose procedure paints them: WM_ERASEBKGND, then WM_PAINT, with the
// paint's QPainter in wParam. It takes the mouse events it gets, so that they never reach a parent
// window as well.
class PlainWidget : public QWidget {
 public:
  explicit PlainWidget(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};
