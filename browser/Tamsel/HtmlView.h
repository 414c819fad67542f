// HtmlView: the main frame's right-hand pane. It hosts the web-browser control, the only place
// pages are shown, sized to the whole pane. The control itself keeps script errors and script
// dialogs from the user and acts on none of the browser's own keys (reload, print, find, new
// window ...); typing, editing and copy keys reach the page. The tree pane drives it through
// IESherpa, which finds its browser through this view's BrowserSource.
#pragma once

#include "browser/TreePane/PageView.h"
#include "platform/ui/control_host.h"
#include "platform/ui/window.h"

class HtmlView final : public Window, public PageView {
 public:
  // The control's IWebBrowser2 while its window exists; empty otherwise.
  Face<IWebBrowser2> GetBrowser() override;
  // Whether the control exists and was last sized.
  bool Ready() const { return ready_; }
  HWND ControlWindow() const { return control_.ControlWindow(); }
  // Gives the keyboard focus to the page.
  HRESULT TakeFocus() { return control_.TakeFocus(); }
  // Whether the last load failed, so that the view shows the web engine's error page.
  bool ShowsErrorPage() const override { return errorPage_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Creates the control when it does not exist yet, then moves it to rect when that changed;
  // whether the control exists.
  bool SizeControl(const RECT& rect);
  // Follows the control's loads: whether the last one failed.
  void WatchLoads();

  UINT nextChildId_ = 10;
  ControlHost control_;
  bool ready_ = false;
  bool errorPage_ = false;
};
