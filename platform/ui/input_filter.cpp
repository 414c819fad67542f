#include "platform/ui/input_filter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include "platform/ui/keys.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/window_table.h"

namespace {

struct InputFrame {
  HWND hwnd;
  UINT message;
  bool leftToQt = false;
  InputFrame* outer;
};
thread_local InputFrame* currentFrame = nullptr;
// Key events this layer made itself go straight to their widget.
thread_local int ownKeyEvents = 0;

// With no window of the display's focus (a window manager that gives the keyboard to the window
// under the pointer leaves the focus at the pointer's root), the window system hands keys to the
// window under the pointer, but Qt then has no active window and takes none of that window's
// shortcuts (a button's Alt+letter): the window the keys go to becomes the active one, unless a
// modal window keeps input from it.
void ActivateWindowTakingKeys(QObject* receiver) {
  if (QGuiApplication::focusWindow() || !receiver->isWidgetType()) return;
  QWidget* window = static_cast<QWidget*>(receiver)->window();
  QWindow* own = window->windowHandle();
  if (!own || !window->isVisible() || window == QApplication::activeWindow()) return;
  QWindow* modal = QGuiApplication::modalWindow();
  if (modal && modal != own && !modal->isAncestorOf(own, QWindow::IncludeTransients)) return;
  QApplication::setActiveWindow(window);
}

class KeyFilter final : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Shortcuts are matched after this override asks the receiver, so the window is made active
    // before.
    if (type == QEvent::ShortcutOverride) ActivateWindowTakingKeys(receiver);
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    if (ownKeyEvents > 0 || !receiver->isWidgetType()) return false;
    // Qt hands an unused key on to the parents of its receiver; only the first delivery counts.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? receiver != focus : !static_cast<QWidget*>(receiver)->isWindow()) return false;
    // A window of Qt's own (a message box) over one of this layer's takes its keys itself: they
    // are not the keys of the window it stands above.
    QWidget* widget = static_cast<QWidget*>(receiver);
    HWND hwnd = ui_table::NearestWindow(widget);
    if (!hwnd) return false;
    const QWidget* owner = ui_table::WidgetOf(hwnd);
    if (owner && owner->window() != widget->window()) return false;
    MSG msg = KeyMessageOf(*static_cast<QKeyEvent*>(event), hwnd);
    if (msg.wParam == 0) return false;
    try {
      if (PreTranslateInput(&msg)) return true;
      return DeliverInput(hwnd, msg.message, msg.wParam, msg.lParam);
    } catch (...) {
      return true;
    }
  }
};

}  // namespace

void InstallInputFilter() { qApp->installEventFilter(new KeyFilter); }

bool DeliverInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  InputFrame frame{hwnd, message, false, currentFrame};
  currentFrame = &frame;
  try {
    SendMessage(hwnd, message, wParam, lParam);
  } catch (...) {
    currentFrame = frame.outer;
    throw;
  }
  currentFrame = frame.outer;
  return !frame.leftToQt;
}

bool LeaveInputToQt(HWND hwnd, UINT message) {
  if (!currentFrame || currentFrame->hwnd != hwnd || currentFrame->message != message) return false;
  currentFrame->leftToQt = true;
  return true;
}

MSG KeyMessageOf(const QKeyEvent& event, HWND hwnd) {
  const bool release = event.type() == QEvent::KeyRelease;
  const bool alt = event.modifiers() & Qt::AltModifier;
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = alt ? (release ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (release ? WM_KEYUP : WM_KEYDOWN);
  msg.wParam = VirtualKeyOfQtKey(event.key());
  DWORD flags = 1;
  if (event.isAutoRepeat() || release) flags |= 1u << 30;
  if (release) flags |= 1u << 31;
  if (alt) flags |= 1u << 29;
  msg.lParam = static_cast<LPARAM>(flags);
  msg.time = static_cast<DWORD>(event.timestamp());
  return msg;
}

void DeliverKeyToWidget(QWidget* widget, UINT message, WPARAM vk) {
  if (!widget) return;
  QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
  const int key = QtKeyOfVirtualKey(static_cast<UINT>(vk));
  if (!key) return;
  const bool release = message == WM_KEYUP || message == WM_SYSKEYUP;
  QString text;
  if (key == Qt::Key_Return)
    text = QStringLiteral("\r");
  else if (key == Qt::Key_Escape)
    text = QString(QChar(0x1b));
  else if (key == Qt::Key_Space)
    text = QStringLiteral(" ");
  QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text);
  ++ownKeyEvents;
  QApplication::sendEvent(target, &event);
  --ownKeyEvents;
}
