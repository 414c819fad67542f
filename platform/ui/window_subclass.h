// Subclassing a window: an object that sees each message of a window before the window's own
// procedure, as a dialog watches the focus or the keys of one of its controls without a control
// class of its own. Several subclasses of one window are asked in the order they were attached.
//
//   class FocusWatch : public WindowSubclass {
//     BOOL SubclassProc(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) override {
//       if (message == WM_SETFOCUS) Tell(hwnd);
//       return FALSE;  // the control handles it as well
//     }
//   };
//   SubclassWindow(GetDlgItem(dialog, 202), &watch);
#pragma once

#include "platform/ui/window_types.h"

class WindowSubclass {
 public:
  virtual ~WindowSubclass() = default;
  // A message for the window. TRUE handles it: *result answers it and the window's procedure does
  // not see it. FALSE passes it on.
  virtual BOOL SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* result) = 0;
  // The window is being destroyed (after its WM_DESTROY); the subclass is detached already.
  virtual void WindowGone(HWND hwnd) { (void)hwnd; }
};

// Attaches to a window of this layer; FALSE for any other handle, or when already attached.
BOOL SubclassWindow(HWND hwnd, WindowSubclass* subclass);
// FALSE when it was not attached.
BOOL UnsubclassWindow(HWND hwnd, WindowSubclass* subclass);
