// The tree pane's sink of the web-browser control's events: NavigateComplete2 and
// DocumentComplete go to the pane; a new window is not cancelled, a title change does nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/com/module/com_object.h"
#include "platform/web/webbrowser.h"

class BrowserEventSink final : public ComObject<DWebBrowserEvents2> {
 public:
  using Handler = std::function<void(const std::string& url)>;
  BrowserEventSink(Handler navigated, Handler completed)
      : navigated_(std::move(navigated)), completed_(std::move(completed)) {}

  // The pane is going: no event reaches it any more.
  void Detach() {
    navigated_ = nullptr;
    completed_ = nullptr;
  }

  HRESULT NavigateComplete2(IUnknown*, LPCSTR url) override {
    if (navigated_ && url) navigated_(url);
    return S_OK;
  }
  HRESULT DocumentComplete(IUnknown*, LPCSTR url) override {
    if (completed_ && url) completed_(url);
    return S_OK;
  }
  HRESULT NewWindow2(LPCSTR, BOOL*) override { return S_OK; }
  HRESULT TitleChange(LPCSTR) override { return S_OK; }
  HRESULT BeforeNavigate2(LPCSTR, BOOL*) override { return S_OK; }

 private:
  Handler navigated_;
  Handler completed_;
};
