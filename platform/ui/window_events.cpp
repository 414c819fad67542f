/*
 * Translates Qt events on a window's widget into window messages and sends them to that window's
 * handle. The filter sees each event before the widget does; its result decides whether Qt carries
 * on with it. Notifications such as size, move and focus let Qt continue, while mouse and context
 * menu input stops when its delivery reports it as handled. Painting takes another path:
 * PlainWidget opens the painter itself and lends it to the window procedure.
 */
#include "platform/ui/window_events.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindowStateChangeEvent>

#include "platform/ui/input_filter.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/window.h"
#include "platform/ui/window_owner.h"
#include "platform/ui/window_table.h"

namespace {

// Qt's buttons() holds the state after the event, so the button just released is missing: Ctrl
// with a left press gives MK_LBUTTON and MK_CONTROL, its release MK_CONTROL alone.
WPARAM MouseKeyState(const QMouseEvent& event) {
  WPARAM state = 0;
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

// A middle double click is reported as another WM_MBUTTONDOWN. The result 0 tells Mouse that there
// is no message to send.
UINT MouseMessage(const QMouseEvent& event) {
  const bool left = event.button() == Qt::LeftButton;
  const bool right = event.button() == Qt::RightButton;
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      return left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    case QEvent::MouseButtonRelease:
      return left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP;
    case QEvent::MouseButtonDblClick:
      return left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : WM_MBUTTONDOWN;
    case QEvent::MouseMove:
      return WM_MOUSEMOVE;
    default:
      return 0;
  }
}

WPARAM SizeKind(const QWidget* widget) {
  if (widget->isWindow() && widget->isMinimized()) return SIZE_MINIMIZED;
  if (widget->isWindow() && widget->isMaximized()) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

}  // namespace

bool WindowEvents::eventFilter(QObject* watched, QEvent* event) {
  QWidget* widget = window_->Widget();
  const HWND hwnd = window_->Handle();
  // Without a handle there is no window to send to, so the event goes on to Qt untouched.
  if (watched != widget || !hwnd) return false;
  try {
    switch (event->type()) {
      case QEvent::Resize:
        // The minimised case is left to WindowStateChange below, which reports it with a size of
        // 0.
        if (SizeKind(widget) != SIZE_MINIMIZED)
          SendMessage(hwnd, WM_SIZE, SizeKind(widget),
                      MAKELPARAM(widget->width(), widget->height()));
        return false;
      case QEvent::WindowStateChange:
        SendMessage(
            hwnd, WM_SIZE, SizeKind(widget),
            SizeKind(widget) == SIZE_MINIMIZED ? 0 : MAKELPARAM(widget->width(), widget->height()));
        return false;
      case QEvent::Move: {
        // For a top-level window this is the client area's corner on the screen, without the
        // frame; for a child it is relative to the parent.
        const QPoint at = widget->isWindow() ? widget->geometry().topLeft() : widget->pos();
        // Each coordinate is packed into 16 bits, so receivers must read them back as signed: (-5,
        // 10) becomes 0x000AFFFB.
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(at.x(), at.y()));
        return false;
      }
      case QEvent::Show:
      case QEvent::Hide:
        // Done before the message, so that a window procedure which activates another window while
        // handling it has the last word.
        if (event->type() == QEvent::Hide) ActivateOwnerOf(widget);
        SendMessage(hwnd, WM_SHOWWINDOW, event->type() == QEvent::Show ? TRUE : FALSE, 0);
        return false;
      case QEvent::FocusIn:
        SendMessage(hwnd, WM_SETFOCUS, 0, 0);
        return false;
      case QEvent::FocusOut:
        // wParam: the window that gets the focus (Qt names it before the old one hears).
        SendMessage(hwnd, WM_KILLFOCUS,
                    reinterpret_cast<WPARAM>(ui_table::NearestWindow(QApplication::focusWidget())),
                    0);
        return false;
      case QEvent::Close:
        if (!widget->isWindow()) return false;
        // Refusing the event keeps Qt from hiding the window by itself; whether it closes is up to
        // the procedure's answer to WM_CLOSE.
        event->ignore();
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        return true;
      case QEvent::ContextMenu: {
        // This message carries screen coordinates, unlike the mouse messages, which carry client
        // ones.
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        return DeliverInput(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                            MAKELPARAM(at.x(), at.y()));
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return Mouse(widget, event);
      default:
        return false;
    }
  } catch (...) {
    // Qt does not support exceptions passing through its event loop, so one thrown while a message
    // is handled ends here and the event counts as done.
    return true;
  }
}

bool WindowEvents::Mouse(QWidget* widget, QEvent* event) {
  const auto& mouse = *static_cast<QMouseEvent*>(event);
  const QPoint at = mouse.position().toPoint();
  // A click that a child window left unused comes here too; it is the child's, not this one's.
  if (QWidget* hit = widget->childAt(at)) {
    // A hit on an inner widget whose nearest window is this one still goes on.
    if (ui_table::NearestWindow(hit) != window_->Handle()) return false;
  }
  const UINT message = MouseMessage(mouse);
  if (!message) return false;
  MSG msg{window_->Handle(),
          message,
          MouseKeyState(mouse),
          MAKELPARAM(at.x(), at.y()),
          static_cast<DWORD>(mouse.timestamp()),
          POINT{mouse.globalPosition().toPoint().x(), mouse.globalPosition().toPoint().y()}};
  // Moves skip the pre-translation step and are delivered directly. For the rest, a true result
  // means the input is used up.
  if (message != WM_MOUSEMOVE && PreTranslateInput(&msg)) return true;
  return DeliverInput(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// Both messages share one painter, with the background first so that the content lands on top. The
// painter lives only until this method returns, so a procedure must not keep the pointer.
void PlainWidget::paintEvent(QPaintEvent*) {
  Window* window = Window::FromWidget(this);
  if (!window) return;
  QPainter painter(this);
  const HWND hwnd = window->Handle();
  SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&painter), 0);
  SendMessage(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(&painter), 0);
}

// These handlers see only the events that the filter let through.
void PlainWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void PlainWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void PlainWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void PlainWidget::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
