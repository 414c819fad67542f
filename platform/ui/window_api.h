// The window functions components call on handles, for windows of this layer (window.h). On
// another handle they fail (FALSE, NULL or 0) with ERROR_INVALID_WINDOW_HANDLE. Call them on the
// user-interface thread.
//
// Coordinates: a child window's rectangle is in its parent's client coordinates; a top-level
// window's is in screen pixels and includes its frame. A client rectangle starts at (0, 0).
#pragma once

#include <string>

#include "platform/ui/window_types.h"

// Moves, sizes, orders, shows or hides a window as the SWP_ flags say. insertAfter HWND_TOPMOST
// or HWND_NOTOPMOST changes whether a top-level window stays on top; HWND_TOP raises it.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Shows, hides, minimises, maximises or restores; TRUE when the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
// Enables or disables input; TRUE when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);

// A top-level window's show state and normal rectangle (screen pixels, frame included), also
// while it is minimised or maximised. SetWindowPlacement gives the window that rectangle and
// shows it with showCmd.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

// A child window's parent; a top-level window's owner (NULL when it has none).
HWND GetParent(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
// The child window with control id `id` among the direct child windows of hwnd.
HWND GetDlgItem(HWND hwnd, int id);
int GetDlgCtrlID(HWND hwnd);
LRESULT SendDlgItemMessage(HWND hwnd, int id, UINT message, WPARAM wParam, LPARAM lParam);

// The keyboard focus: SetFocus returns the window that had it before.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Activates a top-level window (the window of a child); returns the window active before.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);

// The window text through WM_SETTEXT and WM_GETTEXT.
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* text, int size);
std::string WindowText(HWND hwnd);

// GWL_STYLE, GWL_EXSTYLE and GWL_ID.
LONG GetWindowLong(HWND hwnd, int index);
// Changes GWL_STYLE or GWL_EXSTYLE (as Window::ModifyStyle) and returns the previous value.
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// Asks for a repaint (of rect in client coordinates, or all of it); `erase` is implied.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Paints what is waiting to be painted now.
BOOL UpdateWindow(HWND hwnd);

// The mouse pointer in screen pixels.
BOOL GetCursorPos(POINT* point);
// The desktop's notification sound.
BOOL MessageBeep(UINT type);
