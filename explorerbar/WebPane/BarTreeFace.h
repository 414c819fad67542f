// BarTreeFace: the bar pane's top row: the browser's tree pane (browser/TreePane) built again for
// the bar. It works on the web host's browser, which it reaches through the band's site
// (IServiceProvider, SID_SWebBrowserApp); its tool bar is the bar's own (its start button first,
// its own command numbers mapped onto the page commands); it has no context menu, no activity
// indicator and no drag handle; it hands the band's site to the controls it hosts (the picker,
// the annotation control, a component a command starts); and it takes the host's reload and stop.
#pragma once

#include "browser/TreePane/TreeFace.h"
#include "platform/com/variant.h"
#include "platform/web/docobj.h"

class TheBar;

class BarTreeFace final : public TreeFace {
 public:
  BarTreeFace();
  ~BarTreeFace() override;

  // The band whose site gives the browser; NULL first stops listening to the browser.
  void AttachBand(TheBar* band);
  // Once, at the first show: the tool bar, the picker and its sinks, the site handed to the
  // controls, the browser's events, the layout.
  void Initialise();
  // Gives the band's site (NULL without one) to the annotation control and the picker, each that
  // has a window; an exception from either is swallowed.
  void HandSiteToControls();
  // The band was closed: the browser's events are heard no more (the controls stay).
  void StopListening() { DisconnectBrowserEvents(); }
  // The host's commands of the NULL group: OLECMDID_REFRESH makes the next page complete get the
  // clip header again, OLECMDID_STOP puts it into the page now. S_OK always.
  HRESULT Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out);
  // The start button: the category browser shows the user's "User" category, started when none
  // runs. The activation runs off the user-interface thread; failures are reported.
  void StartBrowser();

  // BrowserSource: the host's browser through the band's site; empty without one.
  Face<IWebBrowser2> GetBrowser() override;
  // PageCommandHost
  UINT ButtonOf(UINT command) const override;
  void ComponentActivated(IUnknown* control) override;
  void ReportLaunchFailure(const GUID& id, const char* action) override;

 protected:
  UINT PageCommandOf(UINT button) const override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  // The band's site's IUnknown (a reference added); NULL without band or site.
  IUnknown* Site() const;
  static void GiveSite(IUnknown* control, IUnknown* site);

  TheBar* band_ = nullptr;
};
