/*
 * Hosts a control that lives as long as this window: creation makes it, resizing stretches it over
 * the client area, destruction releases it, and ShowObject hands it an object id while its window
 * exists.
 */
#include "explorerbar/WebPane/BarAnnotationHost.h"

#include "Common/COM/Face.h"
#include "platform/ui/window_api.h"
#include "store/interfaces/PelPersist.h"

namespace {
constexpr CLSID CLSID_StdPropAnnotation = MakeGuid("{6A1D0FD9-38AB-442C-AA78-E0A54999B673}");
constexpr UINT kControlId = 1;
}  // namespace

// Destroying the window here, while control_ and this class's WindowProc still exist, lets
// WM_DESTROY reach the override below.
BarAnnotationHost::~BarAnnotationHost() { DestroyWindow(); }

void BarAnnotationHost::ShowObject(const GUID& id) {
  if (!control_.ControlWindow()) return;
  try {
    Face<IPelPersist> persist;
    if (SUCCEEDED(control_.Query(&persist.p)) && persist.p) persist->SetObject(nullptr, id);
  } catch (...) {
  }
}

LRESULT BarAnnotationHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      RECT client{0, 0, 0, 0};
      GetClientRect(Handle(), &client);
      control_.Create(CLSID_StdPropAnnotation, Handle(), client, kControlId);
      break;
    }
    case WM_SIZE:
      if (HWND control = control_.ControlWindow())
        SetWindowPos(control, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER);
      break;
    case WM_DESTROY:
      // WM_DESTROY arrives before child windows are destroyed, so the control goes while its
      // parent still exists.
      control_.Destroy();
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
