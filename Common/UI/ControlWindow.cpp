/*
 * Hosts the window of an embeddable control and relays its creation, sizing and destruction to the
 * owner. The site reference is taken before creation and dropped when creation fails or the window
 * is destroyed.
 */
#include "Common/UI/ControlWindow.h"

#include "platform/ui/window_api.h"

ControlWindow::~ControlWindow() {
  DestroyWindow();
  LetSiteGo();
}

void ControlWindow::LetSiteGo() {
  if (site_) site_->Release();
  site_ = nullptr;
}

HRESULT ControlWindow::CreateControlWindow(HWND parent, const RECT* rect, UINT id,
                                           IControlSite* site, HWND* window) {
  if (!window) return E_INVALIDARG;
  *window = nullptr;
  if (!IsWindow(parent) || !rect) return E_INVALIDARG;
  if (Handle()) return E_UNEXPECTED;
  // Kept before Create, because WM_CREATE calls WindowMade during that call and the owner may
  // already report focus.
  site_ = site;
  if (site_) site_->AddRef();
  if (!Create(parent, *rect, id, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) {
    LetSiteGo();
    return E_FAIL;
  }
  *window = Handle();
  return S_OK;
}

HRESULT ControlWindow::DestroyControlWindow() {
  if (!Handle()) return S_FALSE;
  DestroyWindow();
  return S_OK;
}

HRESULT ControlWindow::GetControlWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = Handle();
  return S_OK;
}

void ControlWindow::ReportFocus(bool gained) {
  if (site_) site_->OnFocusChange(gained ? TRUE : FALSE);
}

LRESULT ControlWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Creation and destruction are not offered to the owner, so it cannot swallow them and skip
  // WindowMade, WindowGone or the site's release. A WM_SIZE it handles does not reach WindowSized.
  if (message != WM_CREATE && message != WM_DESTROY &&
      owner_->WindowMessage(message, wParam, lParam, &result))
    return result;
  switch (message) {
    case WM_CREATE:
      if (Window::WindowProc(message, wParam, lParam) == -1) return -1;
      owner_->WindowMade();
      return 0;
    case WM_SIZE:
      Window::WindowProc(message, wParam, lParam);
      owner_->WindowSized(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_DESTROY:
      // The owner is told first, while ReportFocus can still reach the site.
      owner_->WindowGone();
      LetSiteGo();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
