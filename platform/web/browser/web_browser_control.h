// The web-browser control (platform/web/webbrowser.h): one page of the process's web profile,
// shown in a window of its own once the host asks for one.
#pragma once

#include <QMetaObject>
#include <atomic>
#include <memory>
#include <string>

#include "platform/com/connection_point.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/module/com_object.h"
#include "platform/ui/control_embedding.h"
#include "platform/web/browser/browser_window.h"
#include "platform/web/browser/page_link.h"
#include "platform/web/docobj.h"
#include "platform/web/webbrowser.h"

class QPrinter;
class QWebEngineNavigationRequest;
class SitePage;

class WebBrowserControl final : public ComObject<IWebBrowser2, IEmbeddedControl,
                                                 IConnectionPointContainer, IOleCommandTarget>,
                                private BrowserWindow::Owner {
 public:
  // Throws when it is not made on the user-interface thread of a program with web views.
  WebBrowserControl();

  // Whether the module has made a page: Qt keeps objects and calls of the module (deferred
  // deletions, queued calls) past the last release, so such a module is never unloaded.
  static std::atomic<bool> madePage;

  // IWebBrowser2
  HRESULT Navigate(LPCSTR url, DWORD flags, LPCSTR targetFrame) override;
  HRESULT get_Document(IUnknown** document) override;
  HRESULT get_LocationName(LPSTR* name) override;
  HRESULT get_LocationURL(LPSTR* url) override;
  HRESULT GoBack() override;
  HRESULT GoForward() override;
  HRESULT Refresh() override;
  HRESULT Stop() override;

  // IEmbeddedControl
  HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                              HWND* window) override;
  HRESULT DestroyControlWindow() override;
  HRESULT GetControlWindow(HWND* window) override;
  HRESULT TakeFocus() override;
  HRESULT TranslateAccelerator(MSG* msg) override;

  // IConnectionPointContainer
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // IOleCommandTarget: the current document's commands.
  HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                      OLECMDTEXT* cmdText) override;
  HRESULT Exec(const GUID* group, DWORD id, DWORD execOption, VARIANT* in, VARIANT* out) override;

 protected:
  ~WebBrowserControl() override;

 private:
  // BrowserWindow::Owner
  QWebEnginePage* Page() override;
  void WindowGone() override;
  BOOL KeyBeforeView(MSG* msg) override;

  void WatchPage();
  void OnLoadStarted();
  void OnUrlChanged();
  void OnLoadFinished();
  void OnNewWindow(const QUrl& url);
  void OnNavigationRequest(QWebEngineNavigationRequest& request);
  void OnFocusChanged(QWidget* old, QWidget* now);
  HRESULT Print(bool prompt);
  void AnnounceArrival();

  PageLinkRef link_;
  SitePage* page_ = nullptr;
  std::unique_ptr<BrowserWindow> window_;
  IControlSite* site_ = nullptr;
  ConnectionPoint<DWebBrowserEvents2> events_{this};
  std::string announced_;     // the URL NavigateComplete2 went out for in the load under way
  bool refusedLoad_ = false;  // the load under way is that of a navigation the page refused
  uint64_t completed_ = 0;    // the page link's document when DocumentComplete last went out
  bool hasFocus_ = false;
  QMetaObject::Connection focusWatch_;
  std::unique_ptr<QPrinter> printer_;  // while a print runs
};
