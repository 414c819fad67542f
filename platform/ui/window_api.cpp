/*
 * Answers calls on window handles by finding the handle's Qt widget or Window object and acting on
 * it. Geometry, visibility, focus and painting go straight to the widget. Text travels as messages
 * to the window procedure, and style and enabled state change through Window::ModifyStyle. State
 * is mostly read live from Qt, so little is kept here that could drift from what the widget really
 * shows.
 */
#include "platform/ui/window_api.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/base/syserror.h"
#include "platform/com/message_window.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_table.h"

namespace {

// Sets the last error only when the lookup fails, so callers just test for null and return their
// own failure value. Queries that treat an unknown handle as a plain no call ui_table::WidgetOf
// instead and leave the last error alone.
QWidget* WidgetOrFail(HWND hwnd) {
  QWidget* widget = ui_table::WidgetOf(hwnd);
  if (!widget) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return widget;
}

}  // namespace

// Starts from the present outer rectangle and replaces only the parts the flags allow. With
// SWP_NOSIZE, a 300x200 window at (10, 20) sent to (50, 60) stays 300x200, whatever cx and cy
// hold. Negative sizes become 0.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget) return FALSE;
  QRect outer = OuterRect(widget);
  if (!(flags & SWP_NOMOVE)) outer.moveTo(x, y);
  if (!(flags & SWP_NOSIZE)) outer.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
  if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) PlaceOuter(widget, outer);
  if (!(flags & SWP_NOZORDER)) {
    if (widget->isWindow() && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
      // Changing a window flag makes Qt hide the window, so one that was visible must be shown
      // again.
      const bool wasVisible = widget->isVisible();
      widget->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
      if (wasVisible) widget->show();
    } else if (insertAfter == HWND_BOTTOM) {
      widget->lower();
    } else {
      widget->raise();
    }
  }
  if (flags & SWP_SHOWWINDOW) widget->show();
  // Tested after SWP_SHOWWINDOW, so a call with both flags leaves the window hidden.
  if (flags & SWP_HIDEWINDOW) widget->hide();
  return TRUE;
}

// SWP_NOZORDER keeps the null insertAfter from being read as a request to raise the window. The
// repaint argument is ignored.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL ShowWindow(HWND hwnd, int command) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget) return FALSE;
  // Read before the switch, which changes the visibility that the caller asks about.
  const BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
  // Minimised, maximised and restored are states of top-level windows; a child is simply shown for
  // those commands.
  const bool window = widget->isWindow();
  switch (command) {
    case SW_HIDE:
      widget->hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (window)
        widget->showMinimized();
      else
        widget->show();
      break;
    case SW_SHOWMAXIMIZED:
      if (window)
        widget->showMaximized();
      else
        widget->show();
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (window)
        widget->showNormal();
      else
        widget->show();
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: {
      // The attribute is borrowed for this one show and then put back, so that later shows
      // activate the window as they did before.
      const bool was = widget->testAttribute(Qt::WA_ShowWithoutActivating);
      widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
      widget->show();
      widget->setAttribute(Qt::WA_ShowWithoutActivating, was);
      break;
    }
    default:
      widget->show();
      break;
  }
  return wasVisible;
}

// Qt counts a widget as visible only when its ancestors are too, so a shown child of a hidden
// window gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
  QWidget* widget = ui_table::WidgetOf(hwnd);
  return widget && widget->isVisible() ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  QWidget* widget = ui_table::WidgetOf(hwnd);
  return widget && widget->isEnabled() ? TRUE : FALSE;
}

// Goes through the style rather than the widget: ModifyStyle takes the bits to remove first, then
// the bits to add. The old state is read beforehand and inverted, so enabling an already enabled
// window returns FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* window = Window::FromHandle(hwnd);
  if (!window || !window->Widget()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const BOOL wasDisabled = window->Widget()->isEnabled() ? FALSE : TRUE;
  window->ModifyStyle(enable ? WS_DISABLED : 0, enable ? 0 : WS_DISABLED);
  return wasDisabled;
}

BOOL IsIconic(HWND hwnd) {
  QWidget* widget = ui_table::WidgetOf(hwnd);
  return widget && widget->isWindow() && widget->isMinimized() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  QWidget* widget = ui_table::WidgetOf(hwnd);
  return widget && widget->isWindow() && widget->isMaximized() ? TRUE : FALSE;
}

// A child's position is mapped to the screen here, whereas OuterRect would give it relative to the
// parent. RectOf makes right and bottom exclusive: a 100x50 child at screen (10, 20) gives {10,
// 20, 110, 70}. A null rect fails without setting the last error.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget || !rect) return FALSE;
  if (widget->isWindow()) {
    *rect = RectOf(OuterRect(widget));
  } else {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    *rect = RectOf(QRect(at, widget->size()));
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget || !rect) return FALSE;
  *rect = RECT{0, 0, widget->width(), widget->height()};
  return TRUE;
}

// Converts in place; a point left of or above the client area comes out negative.
BOOL ScreenToClient(HWND hwnd, POINT* point) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget || !point) return FALSE;
  const QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y));
  *point = POINT{local.x(), local.y()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget || !point) return FALSE;
  const QPoint global = widget->mapToGlobal(QPoint(point->x, point->y));
  *point = POINT{global.x(), global.y()};
  return TRUE;
}

// Fills a local structure and copies it out at the end. For a minimised or maximised window the
// present geometry is not the normal one, so Qt's remembered normal geometry is used, with the
// frame margins added. If Qt has none, the present geometry stands in.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget || !placement) return FALSE;
  WINDOWPLACEMENT p{};
  p.length = sizeof(WINDOWPLACEMENT);
  p.ptMinPosition = POINT{-1, -1};
  p.ptMaxPosition = POINT{-1, -1};
  if (widget->isWindow() && (widget->isMinimized() || widget->isMaximized())) {
    QRect normal = widget->normalGeometry();
    if (!normal.isValid()) normal = widget->geometry();
    // A window that first showed maximised or minimised still waits for its frame's place.
    p.rcNormalPosition =
        RectOf(WaitingFrame(widget).value_or(normal.marginsAdded(FrameMargins(widget))));
    p.showCmd = widget->isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWMAXIMIZED;
  } else {
    p.rcNormalPosition = RectOf(OuterRect(widget));
    p.showCmd = widget->isVisible() ? SW_SHOWNORMAL : SW_HIDE;
  }
  *placement = p;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget || !placement) return FALSE;
  // The rectangle describes the normal state, so the window leaves the minimised or maximised
  // state before it is placed. ShowWindow then applies the state that was asked for.
  if (widget->isWindow() && (widget->isMinimized() || widget->isMaximized())) widget->showNormal();
  const RECT& r = placement->rcNormalPosition;
  PlaceOuter(widget, QRect(r.left, r.top, RectWidth(r), RectHeight(r)));
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

HWND GetParent(HWND hwnd) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget) return nullptr;
  return ui_table::NearestWindow(widget->parentWidget());
}

// Matches at any depth, but only inside one top-level window: a window is not its own child, and
// an owned top-level window is not a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
  QWidget* outer = ui_table::WidgetOf(parent);
  QWidget* inner = ui_table::WidgetOf(hwnd);
  if (!outer || !inner || inner->isWindow()) return FALSE;
  return outer->isAncestorOf(inner) ? TRUE : FALSE;
}

// Ids are compared unsigned, so -1 finds a control whose id is 0xFFFFFFFF. Pop-ups and top-level
// windows in the list are passed over even when their id matches, and the first match wins.
HWND GetDlgItem(HWND hwnd, int id) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget) return nullptr;
  for (HWND child : ui_table::ChildWindows(widget)) {
    Window* window = ui_table::WindowOf(child);
    if (window && window->ControlId() == static_cast<UINT>(id) && !(window->Style() & WS_POPUP) &&
        window->Widget() && !window->Widget()->isWindow())
      return child;
  }
  return nullptr;
}

// Returns 0 for an unknown handle as well as for a window whose id is 0.
int GetDlgCtrlID(HWND hwnd) {
  Window* window = Window::FromHandle(hwnd);
  return window ? static_cast<int>(window->ControlId()) : 0;
}

// A result of 0 can mean that there is no such child or that the child answered 0.
LRESULT SendDlgItemMessage(HWND hwnd, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hwnd, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

HWND SetFocus(HWND hwnd) {
  // Read before the focus moves; it is returned even when hwnd is not valid.
  HWND previous = GetFocus();
  if (QWidget* widget = WidgetOrFail(hwnd)) {
    // Qt gives a widget the keyboard focus only in the active window, so the window is activated
    // as well.
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
  }
  return previous;
}

HWND GetFocus() { return ui_table::NearestWindow(QApplication::focusWidget()); }

HWND SetActiveWindow(HWND hwnd) {
  HWND previous = GetActiveWindow();
  if (QWidget* widget = WidgetOrFail(hwnd)) {
    widget->window()->raise();
    widget->window()->activateWindow();
  }
  return previous;
}

HWND GetActiveWindow() { return ui_table::NearestWindow(QApplication::activeWindow()); }

BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || IsWindow(hwnd); }

// A null text is sent as an empty string, so the window procedure never receives a null pointer
// from here.
BOOL SetWindowText(HWND hwnd, const char* text) {
  if (!ui_table::WidgetOf(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                      : FALSE;
}

int GetWindowText(HWND hwnd, char* text, int size) {
  if (!text || size <= 0) return 0;
  // Leaves the caller an empty string even if the window does not answer WM_GETTEXT.
  text[0] = '\0';
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

// Asks for the length first and adds one byte for the terminator: a text of 5 characters gets a
// buffer of 6. The string is cut to the count that WM_GETTEXT reports, with a negative answer
// taken as 0.
std::string WindowText(HWND hwnd) {
  const LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  const LRESULT got =
      SendMessage(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return std::string(buffer.data(), static_cast<size_t>(std::max<LRESULT>(got, 0)));
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* window = Window::FromHandle(hwnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE: {
      // The stored visible and disabled bits are dropped and set again from the widget, because Qt
      // can change both without the style being touched.
      DWORD style = window->Style() & ~(WS_VISIBLE | WS_DISABLED);
      if (window->Widget() && window->Widget()->isVisible()) style |= WS_VISIBLE;
      if (window->Widget() && !window->Widget()->isEnabled()) style |= WS_DISABLED;
      return static_cast<LONG>(style);
    }
    case GWL_EXSTYLE:
      return static_cast<LONG>(window->ExStyle());
    case GWL_ID:
      return static_cast<LONG>(window->ControlId());
    default:
      return 0;
  }
}

// Turns a whole new style into the bits that differ. From 0110 to 0011, it removes 0100 and adds
// 0001, and bits that stay the same are not passed on. Since the present style comes from
// GetWindowLong, visible and disabled are compared with the widget's real state.
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* window = Window::FromHandle(hwnd);
  if (!window || index != GWL_STYLE) return 0;
  const LONG previous = GetWindowLong(hwnd, GWL_STYLE);
  const DWORD now = static_cast<DWORD>(previous);
  const DWORD wanted = static_cast<DWORD>(value);
  window->ModifyStyle(now & ~wanted, wanted & ~now);
  return previous;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget) return FALSE;
  if (rect)
    widget->update(QRect(rect->left, rect->top, RectWidth(*rect), RectHeight(*rect)));
  else
    widget->update();
  return TRUE;
}

// repaint() paints the whole widget before it returns, while the update() in InvalidateRect waits
// for the event loop and merges with other requests.
BOOL UpdateWindow(HWND hwnd) {
  QWidget* widget = WidgetOrFail(hwnd);
  if (!widget) return FALSE;
  widget->repaint();
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  const QPoint at = QCursor::pos();
  *point = POINT{at.x(), at.y()};
  return TRUE;
}

BOOL MessageBeep(UINT) {
  QApplication::beep();
  return TRUE;
}
