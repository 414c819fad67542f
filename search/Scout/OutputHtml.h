// OutputHtml: the search dialog's result view, a web-browser control (created by class id, so the
// search library links no web engine) that shows the page server's page of the result category.
// It lets through only the navigations it asked for itself: a link the user follows inside the
// page is cancelled there and opened by the desktop instead (UrlHandler), so the result page
// stays. The desktop's opener is watched until it ends, without blocking the view: when it cannot
// open the link, however late it finds so, a message box says so and names the link.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "client/IESherpa/BrowserSource.h"
#include "client/IESherpa/IESherpa.h"
#include "platform/ui/control_host.h"
#include "platform/ui/window.h"

class OutputHtml final : public Window, public BrowserSource {
 public:
  OutputHtml();
  ~OutputHtml() override;

  // Shows the page of the category (the page server's navigate request). False when the view has
  // no browser or the browser refused the URL.
  bool ShowCategory(const GUID& id);

  // BrowserSource: the hosted control's IWebBrowser2; empty without one (reported).
  Face<IWebBrowser2> GetBrowser() override;
  IESherpa& Sherpa() { return sherpa_; }
  bool HasBrowser() const { return browser_.HasControl(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  class Events;
  friend class Events;
  // Whether the navigation goes on: one the view asked for, or else (cancelled) handed over.
  bool Allow(const std::string& url);
  void PageComplete() { ownNavigations_ = 0; }
  void DropBrowser();

  ControlHost browser_;
  Events* events_ = nullptr;
  DWORD cookie_ = 0;
  IESherpa sherpa_;
  // Navigations asked for by the view that have not yet been announced (any left over are
  // forgotten once a page completes).
  int ownNavigations_ = 0;
};
