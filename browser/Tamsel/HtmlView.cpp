/*
 * Hosts the web-browser control in a pane and keeps it as large as the pane. Window messages drive
 * it: creation and each resize pass through SizeControl, which makes the control when it is
 * missing, and destruction takes it down. Loads are followed through Qt signals, so errorPage_ is
 * cleared when a load starts and set when one fails.
 */
#include "browser/Tamsel/HtmlView.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include "browser/TreePane/BrowserUtilities.h"
#include "platform/ui/window_api.h"
#include "platform/web/webbrowser.h"

Face<IWebBrowser2> HtmlView::GetBrowser() {
  Face<IWebBrowser2> browser;
  if (control_.ControlWindow()) control_.Query(&browser.p);
  return browser;
}


bool HtmlView::SizeControl(const RECT& rect) {
  if (!control_.HasControl()) {
    // A failed creation leaves the number unused and is tried again at the next WM_SIZE; after a
    // success the number moves on, from 10 to 11.
    if (FAILED(control_.Create(CLSID_WebBrowser, Handle(), rect, nextChildId_))) return false;
    ++nextChildId_;
    WatchLoads();
  }
  HWND window = control_.ControlWindow();
  if (!window) return false;
  MoveWindowIfChanged(window, GetWindowRectInParent(window), rect);
  return true;
}

void HtmlView::WatchLoads() {
  // A load that failed shows the web engine's own error page in place of the page asked for.
  Window* control = Window::FromHandle(control_.ControlWindow());
  QWidget* widget = control ? control->Widget() : nullptr;
  auto* view = widget ? qobject_cast<QWebEngineView*>(widget) : nullptr;
  if (!view && widget) view = widget->findChild<QWebEngineView*>();
  if (!view || !view->page()) return;
  // With the control's widget as context, Qt drops both connections when it is destroyed, so the
  // lambdas holding this do not outlive the control.
  QObject::connect(view->page(), &QWebEnginePage::loadStarted, widget,
                   [this] { errorPage_ = false; });
  QObject::connect(view->page(), &QWebEnginePage::loadFinished, widget,
                   [this](bool ok) { errorPage_ = !ok; });
}

LRESULT HtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      RECT client{0, 0, 0, 0};
      GetClientRect(Handle(), &client);
      ready_ = SizeControl(client);
      break;
    }
    case WM_SIZE:
      ready_ = SizeControl(RECT{0, 0, LOWORD(lParam), HIWORD(lParam)});
      break;
    case WM_ERASEBKGND:
      if (ready_) return TRUE;  // the control covers the pane
      break;
    case WM_DESTROY:
      control_.Destroy();
      ready_ = false;
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
