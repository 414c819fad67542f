// BandSite: what a web host gives the band in its side bar as its site. IOleWindow answers the
// window the band's window goes into; IServiceProvider answers SID_SWebBrowserApp with the host's
// web-browser control (IWebBrowser2, whose connection point gives DWebBrowserEvents2); the band's
// focus reports (IInputObjectSite) go to the host.
#pragma once

#include <functional>

#include "platform/com/module/com_object.h"
#include "platform/com/service_provider.h"
#include "platform/shell/desk_band.h"
#include "platform/shell/input_objects.h"
#include "platform/web/webbrowser.h"

namespace webhost {

class BandSite final : public ComObject<IInputObjectSite, IOleWindow, IServiceProvider> {
 public:
  // The host's answers: the side bar's window for the band, the browser (no reference added;
  // NULL while there is none), and what to do with a focus report.
  struct Host {
    std::function<HWND()> window;
    std::function<IWebBrowser2*()> browser;
    std::function<void(bool gained)> focusChanged;
  };
  explicit BandSite(Host host) : host_(std::move(host)) {}
  // The host is going: the site answers nothing any more.
  void Detach() { host_ = Host{}; }

  // IInputObjectSite
  HRESULT OnFocusChangeIS(IUnknown* object, BOOL gained) override;
  // IOleWindow
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;
  // IServiceProvider: only the web browser.
  HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) override;

 private:
  Host host_;
};

}  // namespace webhost
