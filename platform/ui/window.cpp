/*
 * Joins a Window object to a Qt widget and a handle, and carries messages between them. Create
 * leaves a request in a thread-local pointer, and the WM_CREATE that arrives during
 * CreateMessageWindow makes Attach build and register the widget. Later messages pass the
 * subclasses, then the virtual WindowProc, then DefWindowProc; commands and notifications go to
 * the parent's handlers first and then back to the control that sent them. WM_DESTROY takes its
 * own path through Detach, which ends the children, the table entry and the widget, and calls
 * PostNcDestroy last.
 */
#include "platform/ui/window.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/syserror.h"
#include "platform/com/message_window.h"
#include "platform/ui/images.h"
#include "platform/ui/input_filter.h"
#include "platform/ui/keys.h"
#include "platform/ui/pretranslate.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_events.h"
#include "platform/ui/window_flags.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_owner.h"
#include "platform/ui/window_subclass.h"
#include "platform/ui/window_table.h"

// Binding a Window to a handle of the runtime's window table, and taking it apart again. The
// table issues the handle and calls the procedure below with WM_CREATE before it returns; the
// window being made waits for it in `creating`.
class WindowBinding {
 public:
  // Lives on the stack of Window::Create and borrows the caller's text, so Attach copies whatever
  // has to outlast the call.
  struct Request {
    Window* window;
    HWND parent;
    RECT rect;
    UINT id;
    DWORD style;
    DWORD exStyle;
    const char* text;
  };

  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The request is taken out before Attach runs, so a child window created from MakeWidget or
    // WM_CREATE can leave its own.
    if (message == WM_CREATE && creating) return Attach(hwnd, *std::exchange(creating, nullptr));
    Window* window = ui_table::WindowOf(hwnd);
    if (!window) return 0;
    // Subclasses do not see WM_DESTROY in SubclassProc; Detach tells them through WindowGone
    // instead.
    if (message == WM_DESTROY) {
      Detach(window);
      return 0;
    }
    for (WindowSubclass* subclass : ui_table::SubclassesOf(hwnd)) {
      LRESULT result = 0;
      if (subclass->SubclassProc(hwnd, message, wParam, lParam, &result)) return result;
      // A subclass may destroy the window and still pass the message on. Without this check the
      // loop would go on to a window that is no longer bound.
      if (ui_table::WindowOf(hwnd) != window) return 0;  // the window went meanwhile
    }
    return window->WindowProc(message, wParam, lParam);
  }

  static thread_local Request* creating;

 private:
  static LRESULT Attach(HWND hwnd, const Request& r) {
    Window* window = r.window;
    const bool child = r.style & WS_CHILD;
    QWidget* parentWidget = nullptr;
    if (r.parent) {
      QWidget* parent = ui_table::WidgetOf(r.parent);
      // A child sits inside the parent's own widget, while an owned top-level window hangs on the
      // top-level widget that contains the parent.
      parentWidget = child ? parent : (parent ? parent->window() : nullptr);
    }
    window->id_ = child ? r.id : 0;
    window->style_ = r.style;
    window->exStyle_ = r.exStyle;
    window->owner_ = child ? nullptr : r.parent;
    window->text_ = r.text ? r.text : "";
    QWidget* widget = window->MakeWidget(parentWidget);
    if (!widget) return -1;
    // Covers a MakeWidget that ignores its argument. It has to precede setWindowFlags, because
    // setParent resets the window flags.
    if (widget->parentWidget() != parentWidget) widget->setParent(parentWidget);
    window->hwnd_ = hwnd;
    window->widget_ = widget;
    if (!child) {
      widget->setWindowFlags(TopLevelFlagsOf(r.style, r.exStyle));
      widget->setWindowTitle(QString::fromUtf8(window->text_.c_str()));
      widget->winId();  // the window system's window, which knows the frame
      if (!parentWidget) KeepWithModalWindow(widget);
    }
    PlaceOuter(widget, QRectOf(r.rect));
    // An explicit hide keeps Qt from showing a child along with its parent. A window with
    // WS_VISIBLE is shown by Create, once WM_CREATE has been accepted.
    if (!(r.style & WS_VISIBLE)) widget->hide();
    if (r.style & WS_DISABLED) widget->setEnabled(false);
    // From here on messages to the handle find the window; before this, Procedure answers them
    // with 0.
    ui_table::Bind(hwnd, window, widget);
    window->events_ = std::make_unique<WindowEvents>(window);
    widget->installEventFilter(window->events_.get());
    // A widget that Qt deletes (its parent went without this layer) takes its window along.
    QObject::connect(widget, &QObject::destroyed, window->events_.get(), [window, hwnd] {
      if (window->hwnd_ != hwnd) return;
      // Qt is already deleting the widget, so clearing the pointer keeps Release from hiding it or
      // deleting it again.
      window->widget_ = nullptr;
      ::DestroyWindow(hwnd);
    });
    if (window->WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(window)) == -1) {
      // A refused window is only unbound: it gets neither WM_DESTROY nor PostNcDestroy.
      Release(window);
      return -1;
    }
    return 0;
  }

  static void Detach(Window* window) {
    const HWND hwnd = window->hwnd_;
    // Sent first, while the handle, the widget and the child windows can still be used by the
    // handler.
    window->WindowProc(WM_DESTROY, 0, 0);
    // The handler may have ended this binding itself, and the steps below must not run a second
    // time.
    if (window->hwnd_ != hwnd) return;
    for (HWND child : ui_table::ChildWindows(window->widget_)) ::DestroyWindow(child);
    for (WindowSubclass* subclass : ui_table::TakeSubclasses(hwnd)) subclass->WindowGone(hwnd);
    for (PreTranslator* translator : Release(window)) translator->WindowGone(hwnd);
    // Nothing may touch the window after this call, since an override may delete it.
    window->PostNcDestroy();
  }

  // Takes the window out of the table and lets its widget go.
  static std::vector<PreTranslator*> Release(Window* window) {
    // Needs the handle, so hwnd_ is cleared only at the end.
    std::vector<PreTranslator*> attached = ui_table::Unbind(window->hwnd_);
    QWidget* widget = std::exchange(window->widget_, nullptr);
    window->events_.reset();  // also ends the destroyed() connection
    if (widget) {
      ActivateOwnerOf(widget);
      widget->hide();
      // Deletion waits for the event loop because the window may be destroyed from within one of
      // its widget's own event handlers.
      widget->deleteLater();
    }
    window->hwnd_ = nullptr;
    return attached;
  }
};

thread_local WindowBinding::Request* WindowBinding::creating = nullptr;

Window::Window() = default;

Window::~Window() {
  // Derived parts are gone by now, so WM_DESTROY and PostNcDestroy reach only the versions in
  // Window. A class that needs its own must call DestroyWindow in its destructor.
  if (hwnd_) ::DestroyWindow(hwnd_);
}

BOOL Window::Create(HWND parent, const RECT& rect, UINT id, DWORD style, DWORD exStyle,
                    const char* text) {
  // The order matters: EnsureUiApplication may make the application on this thread, and IsUiThread
  // is false until there is one.
  if (hwnd_ || !EnsureUiApplication() || !IsUiThread()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((style & WS_CHILD) && !ui_table::WidgetOf(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WindowBinding::Request request{this, parent, rect, id, style, exStyle, text};
  WindowBinding::creating = &request;
  HWND hwnd = CreateMessageWindow(&WindowBinding::Procedure, "Window");
  // If creation failed before WM_CREATE arrived, the pointer would otherwise outlive the request
  // on this stack.
  WindowBinding::creating = nullptr;
  if (!hwnd) return FALSE;
  if ((style & WS_VISIBLE) && widget_) widget_->show();
  return TRUE;
}

BOOL Window::DestroyWindow() { return hwnd_ ? ::DestroyWindow(hwnd_) : FALSE; }

BOOL SubclassWindow(HWND hwnd, WindowSubclass* subclass) {
  return ui_table::Subclass(hwnd, subclass) ? TRUE : FALSE;
}

BOOL UnsubclassWindow(HWND hwnd, WindowSubclass* subclass) {
  return ui_table::Unsubclass(hwnd, subclass) ? TRUE : FALSE;
}

void Window::ModifyStyle(DWORD remove, DWORD add) {
  // A bit in both arguments ends up set, because removal comes first. The tests below ask whether
  // a bit was named at all and then apply its final value, so removing WS_DISABLED enables the
  // widget.
  style_ = (style_ & ~remove) | add;
  if (!widget_) return;
  if ((remove | add) & WS_DISABLED) widget_->setEnabled(!(style_ & WS_DISABLED));
  if ((remove | add) & WS_VISIBLE) widget_->setVisible(style_ & WS_VISIBLE);
}

Window* Window::FromHandle(HWND hwnd) { return ui_table::WindowOf(hwnd); }

Window* Window::FromWidget(const QWidget* widget, bool nearest) {
  if (!nearest) return ui_table::WindowOfWidget(widget);
  return ui_table::WindowOf(ui_table::NearestWindow(widget));
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(hwnd_, message, wParam, lParam);
}

BOOL Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(hwnd_, message, wParam, lParam);
}

BOOL Window::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wParam, lParam, &result)) return result;
      break;
    }
    default:
      break;
  }
  return DefWindowProc(message, wParam, lParam);
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_GETMINMAXINFO:
      if (widget_ && lParam) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        QSize minimum = widget_->minimumSize();
        // A size counts as empty when either side is zero, so a minimum of 200 by 0 is replaced
        // whole by the hint.
        if (minimum.isEmpty()) minimum = widget_->minimumSizeHint();
        if (minimum.width() > 0 && minimum.height() > 0)
          info->ptMinTrackSize = POINT{minimum.width(), minimum.height()};
        const QSize maximum = widget_->maximumSize();
        // The limits are only ever lowered: 800 from the caller and 600 from the widget give 600,
        // while a larger widget maximum changes nothing.
        info->ptMaxTrackSize.x = std::min<LONG>(info->ptMaxTrackSize.x, maximum.width());
        info->ptMaxTrackSize.y = std::min<LONG>(info->ptMaxTrackSize.y, maximum.height());
        const QSize wished = widget_->sizeHint();
        if (wished.isValid()) info->ptMaxSize = POINT{wished.width(), wished.height()};
      }
      return 0;
    case WM_SETTEXT:
      text_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // A child's text is only stored; a control that displays it has to handle the message
      // itself.
      if (widget_ && widget_->isWindow()) widget_->setWindowTitle(QString::fromUtf8(text_.c_str()));
      return TRUE;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      // wParam counts the terminator. With "Hello" and wParam 4, three bytes and the terminator
      // are written and 3 is returned. The zero test above keeps the subtraction from wrapping.
      const size_t n = std::min<size_t>(text_.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), text_.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    case WM_SETICON:
      if (widget_)
        widget_->setWindowIcon(AddIconSize(widget_->windowIcon(), reinterpret_cast<HICON>(lParam)));
      return 0;
    case WM_ERASEBKGND:
      if (QPainter* painter = PaintPainter(wParam); painter && widget_)
        painter->fillRect(widget_->rect(), widget_->palette().color(widget_->backgroundRole()));
      return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // The key is delivered directly only when LeaveInputToQt declines it, so it does not take
      // both ways.
      if (!LeaveInputToQt(hwnd_, message)) DeliverKeyToWidget(widget_, message, wParam);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_CONTEXTMENU:
      LeaveInputToQt(hwnd_, message);
      return 0;
    default:
      return 0;
  }
}

BOOL Window::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The cast to SHORT keeps negative codes negative: 0xFFFF in the high word becomes -1.
  const int code = static_cast<SHORT>(HIWORD(wParam));
  if (OnCmdMsg(id, code)) return TRUE;
  // The control's WM_COMMAND result is dropped, since WindowProc answers 0 for any handled
  // command. The test against this keeps a window from being offered its own message again.
  if (Window* control = FromHandle(reinterpret_cast<HWND>(lParam)); control && control != this) {
    LRESULT result = 0;
    return control->OnChildNotify(WM_COMMAND, wParam, lParam, &result);
  }
  return FALSE;
}

BOOL Window::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return FALSE;
  // The sender is found by the handle in the header, not by the id in wParam.
  Window* control = FromHandle(header->hwndFrom);
  return control && control != this ? control->OnChildNotify(WM_NOTIFY, wParam, lParam, result)
                                    : FALSE;
}

BOOL Window::OnCmdMsg(UINT, int) { return FALSE; }

BOOL Window::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void Window::PostNcDestroy() {}

QWidget* Window::MakeWidget(QWidget* parent) { return new PlainWidget(parent); }
