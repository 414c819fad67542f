/*
 * Shows the owner's page in a web view and lets the owner see keys and the window's destruction
 * before the base class does.
 */
#include "platform/web/browser/browser_window.h"

#include <QWebEngineView>

// The cast holds because MakeWidget creates no other type.
QWebEngineView* BrowserWindow::View() const { return static_cast<QWebEngineView*>(Widget()); }

QWidget* BrowserWindow::MakeWidget(QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  view->setPage(owner_->Page());
  return view;
}

BOOL BrowserWindow::PreTranslateMessage(MSG* msg) {
  return owner_->KeyBeforeView(msg) || Window::PreTranslateMessage(msg);
}

LRESULT BrowserWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) owner_->WindowGone();
  return Window::WindowProc(message, wParam, lParam);
}
