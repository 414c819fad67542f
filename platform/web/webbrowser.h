// The web-browser control: a component (class CLSID_WebBrowser, in-process, apartment-threaded)
// that embeds as a control (platform/ui/control_embedding.h) and shows web pages. Components
// navigate it and read its location through IWebBrowser2, reach its document through
// get_Document (platform/web/mshtml.h), run the document's commands through IOleCommandTarget
// (on the control or the document), and hear of navigations through DWebBrowserEvents2 sinks
// advised on its connection point. It is made on the user-interface thread, after the program
// prepared the web engine (platform/web/view/web_engine.h) and made its application object.
//
// Inside the control, script errors and script dialogs (alert, confirm, prompt) are logged as
// trace reports and never shown; the browser's own keys (reload, print, find, new window, back and
// forward ...) are offered to the host and never acted on. A page's new window opens only for the
// user's click or key, and only on an address the control navigates to, never acting: a page of a
// served scheme in the control itself, anything else in the user's web browser through
// UrlHandler's rules, unless an event sink cancels it. Pages of the user's clippings folder run
// no script (clipping_pages.h).
#pragma once

#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_WebBrowser = MakeGuid("{8856F961-340A-11D0-A96B-00C04FD705A2}");

// The service through which an object inside a web browser (a band, through its site's
// IServiceProvider) reaches the browser's IWebBrowser2.
inline constexpr GUID SID_SWebBrowserApp = MakeGuid("{0002DF05-0000-0000-C000-000000000046}");

// Navigate's flag for the program's own command: a command URL (platform/web/request_initiator.h)
// acts. Without it a command URL, a stored one or one handed over by another program, shows the
// page it would act on and never acts.
inline constexpr DWORD navProgramCommand = 0x00100000;

struct IWebBrowser2 : IUnknown {
  // Navigates the frame named by targetFrame: "_top", "_self", "" or NULL all name the control's
  // top frame (the only one that can be named). Only http, https and ftp URLs, URLs of the served
  // schemes and file URLs of documents are taken (E_ACCESSDENIED for others). E_INVALIDARG for an
  // empty URL, one the engine cannot read, or another frame name. flags: navProgramCommand or 0.
  virtual HRESULT Navigate(LPCSTR url, DWORD flags, LPCSTR targetFrame) = 0;
  // The current document (an object answering IHTMLDocument2, IHTMLDocument3 and
  // IOleCommandTarget); S_FALSE and NULL before the first navigation has arrived.
  virtual HRESULT get_Document(IUnknown** document) = 0;
  // The page's title (its URL when it has none) and its URL; empty before the first navigation.
  virtual HRESULT get_LocationName(LPSTR* name) = 0;
  virtual HRESULT get_LocationURL(LPSTR* url) = 0;
  // The page before (after) the current one in the control's history; E_FAIL when there is none.
  virtual HRESULT GoBack() = 0;
  virtual HRESULT GoForward() = 0;
  // Loads the current page again; S_FALSE before the first navigation.
  virtual HRESULT Refresh() = 0;
  // Stops the load under way (nothing when none runs). S_OK.
  virtual HRESULT Stop() = 0;
};
TAMSEL_INTERFACE(IWebBrowser2, "{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}")

// The control's events, for the top frame only, on the control's thread.
struct DWebBrowserEvents2 : IUnknown {
  // The top frame arrived at url: the navigation committed (browser is the control).
  virtual HRESULT NavigateComplete2(IUnknown* browser, LPCSTR url) = 0;
  // The top frame's document finished loading; also after a failed or refused load, with the URL
  // the frame shows.
  virtual HRESULT DocumentComplete(IUnknown* browser, LPCSTR url) = 0;
  // A page asks for a new window showing url; setting *cancel to TRUE keeps it from opening.
  virtual HRESULT NewWindow2(LPCSTR url, BOOL* cancel) = 0;
  virtual HRESULT TitleChange(LPCSTR title) = 0;
  // The top frame is about to go to url: a link, form or script of the page, the user (back,
  // forward, reload) or Navigate started it. Setting *cancel to TRUE keeps the frame where it is.
  // Not for the redirects of a navigation under way.
  virtual HRESULT BeforeNavigate2(LPCSTR url, BOOL* cancel) = 0;
};
TAMSEL_INTERFACE(DWebBrowserEvents2, "{34A715A0-6587-11D0-924A-0020AFC7AC4D}")
