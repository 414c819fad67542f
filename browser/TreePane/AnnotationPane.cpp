/*
 * Hosts a control made with the window, sized with it and destroyed with it. SetObject passes an
 * id on to that control, and without the control the pane fills its own background.
 */
#include "browser/TreePane/AnnotationPane.h"

#include <QPainter>

#include "Common/COM/Face.h"
#include "platform/ui/colors.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/PelPersist.h"

void AnnotationPane::SetObject(const GUID& id) {
  if (!Handle() || !control_.HasControl()) return;
  try {
    Face<IPelPersist> persist;
    // A control that lacks this interface is left as it is.
    if (SUCCEEDED(control_.Query(&persist.p)) && persist.p) persist->SetObject(nullptr, id);
  } catch (...) {
  }
}

LRESULT AnnotationPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      RECT client{0, 0, 0, 0};
      GetClientRect(Handle(), &client);
      control_.Create(CLSID_StdPropAnnotation, Handle(), client, 1);
      break;
    }
    case WM_SIZE:
      if (HWND control = control_.ControlWindow())
        SetWindowPos(control, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER);
      break;
    case WM_ERASEBKGND:
      // A control covers the whole client area, so the pane paints only without one; either way
      // the message counts as handled.
      if (!control_.HasControl()) {
        if (QPainter* painter = PaintPainter(wParam)) {
          RECT client{0, 0, 0, 0};
          GetClientRect(Handle(), &client);
          painter->fillRect(0, 0, RectWidth(client), RectHeight(client), ColorOf(kEmptyColour));
        }
      }
      return TRUE;
    case WM_DESTROY:
      control_.Destroy();
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
