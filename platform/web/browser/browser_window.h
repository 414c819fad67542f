// The control's window: a Window of the user-interface layer whose widget is the web view of the
// control's page.
#pragma once

#include "platform/ui/window.h"

class QWebEnginePage;
class QWebEngineView;

class BrowserWindow final : public Window {
 public:
  // What the window tells its control.
  struct Owner {
    virtual ~Owner() = default;
    virtual QWebEnginePage* Page() = 0;
    // The window is being destroyed (by its control or with its parent).
    virtual void WindowGone() = 0;
    // A key before anything handles it; TRUE consumes it.
    virtual BOOL KeyBeforeView(MSG* msg) = 0;
  };

  explicit BrowserWindow(Owner* owner) : owner_(owner) {}

  // The view; NULL while the window does not exist.
  QWebEngineView* View() const;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  QWidget* MakeWidget(QWidget* parent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  Owner* owner_;
};
