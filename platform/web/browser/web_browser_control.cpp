/*
 * Lets a host drive a web page through COM calls and tells its event sinks what the page does.
 * Calls such as Navigate and GoBack only start something; the engine's signals, connected in
 * WatchPage, then move the state on and fire the events. The document number in the shared
 * PageLink rises when a load starts and when a URL arrives, which cuts off document objects handed
 * out before. The page lives as long as the control, while its window may come and go; focus
 * reports, the site and printing depend on that window.
 */
#include "platform/web/browser/web_browser_control.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineHistory>
#include <QWebEngineNavigationRequest>
#include <QWebEngineView>
#include <new>
#include <stdexcept>
#include <utility>

#include "Common/COM/UrlHandler.h"
#include "Common/ReportMacros.h"
#include "platform/base/taskmem.h"
#include "platform/ui/ui_application.h"
#include "platform/web/browser/browser_keys.h"
#include "platform/web/browser/document_commands.h"
#include "platform/web/browser/html_document.h"
#include "platform/web/browser/site_page.h"
#include "platform/web/request_initiator.h"
#include "platform/web/view/web_engine.h"

namespace {

HRESULT OutText(const std::string& text, LPSTR* out) {
  if (!out) return E_POINTER;
  *out = CoTaskStrDup(text.c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A URL to navigate to: backslashes before the query become slashes (as a browser reads
// "scheme:\name"), a path becomes a file URL. Empty when the text is no URL.
QUrl NavigationTarget(std::string text) {
  // From the first "?" or "#" on, backslashes are data and stay: "scheme:\name?x=\y" becomes
  // "scheme:/name?x=\y". Without either mark the whole text is converted.
  const size_t end = text.find_first_of("?#");
  for (size_t i = 0; i < std::min(end, text.size()); ++i)
    if (text[i] == '\\') text[i] = '/';
  // Tested after the conversion, so "\tmp\a.html" counts as a path too. fromLocalFile takes the
  // text as a plain path, so a "#" stays part of the file name.
  if (!text.empty() && text[0] == '/') return QUrl::fromLocalFile(QString::fromStdString(text));
  QUrl url(QString::fromUtf8(text.c_str()));
  // A relative text such as "page.html" parses as a valid URL but has no scheme, and is turned
  // away here.
  return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

// The addresses the control goes to: http, https and ftp URLs, URLs of the served schemes, and
// file URLs of documents on this machine (neither programs nor desktop entries).
bool IsNavigableAddress(const QUrl& url) {
  const std::string scheme = url.scheme().toLower().toStdString();
  if (scheme == "http" || scheme == "https" || scheme == "ftp" || IsServedScheme(scheme))
    return true;
  // Stricter than IsThisComputer: a file URL with any host, even "localhost", is refused.
  if (scheme != "file" || !url.host().isEmpty()) return false;
  const std::string path = url.toLocalFile().toStdString();
  return !path.empty() && UrlHandler::IsDocumentPath(path);
}

// A URL of a served scheme without its commands: what a navigation that may not act shows.
QUrl ShownWithoutActing(const QUrl& url) {
  const std::string text = EngineUrlText(url);
  if (!IsServedScheme(url.scheme().toLower().toStdString()) || !IsCommandUrl(text)) return url;
  return QUrl(QString::fromStdString(WithoutCommands(text)));
}

// No target, or an empty one, means the top frame. The names are compared with case, and Navigate
// answers any other with E_INVALIDARG.
bool IsTopFrame(LPCSTR target) {
  if (!target || !*target) return true;
  const std::string t = target;
  return t == "_top" || t == "_self";
}

}  // namespace

// Turned on by the constructor and left on when a control goes, so it tells that a page has been
// made, not that one still exists.
std::atomic<bool> WebBrowserControl::madePage{false};

WebBrowserControl::WebBrowserControl() : link_(std::make_shared<PageLink>()) {
  QWebEngineProfile* profile = IsUiThread() ? WebProfile() : nullptr;
  // Thrown before page_ is made: the destructor does not run for a constructor that throws, so
  // there must be nothing yet for it to free.
  if (!profile) throw std::runtime_error("no web profile on this thread");
  page_ = new SitePage(profile);
  madePage = true;
  link_->page = page_;
  link_->print = [this](bool prompt) { return Print(prompt); };
  page_->newWindow = [this](const QUrl& url) { OnNewWindow(url); };
  WatchPage();
}

WebBrowserControl::~WebBrowserControl() {
  // The sinks go first, so that nothing torn down below can still call them.
  events_.UnadviseAll();
  // Document objects a host still holds share the link and may outlive the control. The print
  // callback captures this, so it has to go now, and the null page makes their later calls fail.
  link_->print = nullptr;
  link_->page = nullptr;
  if (focusWatch_) QObject::disconnect(focusWatch_);
  window_.reset();  // the view goes before its page
  // WindowGone sets site_ to null when it releases the site, so the reference is not given back
  // twice.
  if (site_) site_->Release();
  // A print may still be using the printer until the view is gone, so it is freed after the
  // window.
  printer_.reset();
  delete page_;
}

QWebEnginePage* WebBrowserControl::Page() { return page_; }

// SitePage connected its own slots to urlChanged and loadFinished in its constructor. Qt calls
// slots in the order of connection, so the script switch is already set when the events fire from
// here.
void WebBrowserControl::WatchPage() {
  QObject::connect(page_, &QWebEnginePage::loadStarted, page_, [this] { OnLoadStarted(); });
  QObject::connect(page_, &QWebEnginePage::urlChanged, page_, [this] { OnUrlChanged(); });
  QObject::connect(page_, &QWebEnginePage::loadFinished, page_, [this] { OnLoadFinished(); });
  QObject::connect(page_, &QWebEnginePage::titleChanged, page_, [this](const QString& title) {
    // A sink may drop the host's last reference to the control during the event. This reference
    // keeps the control alive until Release, after which no member may be touched; the other
    // handlers that fire events do the same.
    AddRef();
    const std::string text = title.toStdString();
    events_.Fire([&](DWebBrowserEvents2* sink) { sink->TitleChange(text.c_str()); });
    Release();
  });
  QObject::connect(page_, &QWebEnginePage::navigationRequested, page_,
                   [this](QWebEngineNavigationRequest& request) { OnNavigationRequest(request); });
}

void WebBrowserControl::OnLoadStarted() {
  // The load of a navigation the page refused: the document stays, and nothing is announced.
  // The engine may start the load of a navigation that arrived meanwhile only now, with the
  // refused one: a document that arrived since the last completion is announced as usual.
  refusedLoad_ = page_->TakeRefusal() && link_->document == completed_;
  // The document number stays as it is, so document objects already handed out keep working.
  if (refusedLoad_) return;
  // With document 4 complete, a start makes the number 5, the arrival 6, and the finish records 6
  // in completed_. A document object fetched between start and arrival holds 5 and is cut off by
  // the arrival.
  ++link_->document;
  link_->loading = true;
  announced_.clear();
}

// NavigateComplete2 once for each URL the top frame arrives at during a load.
void WebBrowserControl::AnnounceArrival() {
  const std::string url = EngineUrlText(page_->url());
  // OnLoadFinished calls this as well, for loads that change no URL, such as a reload; when
  // OnUrlChanged has already announced the URL, that second call ends here.
  if (url == announced_) return;
  // Stored before the sinks run, so that a sink that causes another call for the same URL gets no
  // second event.
  announced_ = url;
  events_.Fire([&](DWebBrowserEvents2* sink) {
    sink->NavigateComplete2(static_cast<IWebBrowser2*>(this), url.c_str());
  });
}

void WebBrowserControl::OnUrlChanged() {
  ++link_->document;
  AddRef();
  AnnounceArrival();
  Release();
}

// The signal's success flag is not taken, so a failed load also ends in DocumentComplete.
void WebBrowserControl::OnLoadFinished() {
  // Ends the load that OnLoadStarted set aside, and clears the mark so that the next load is
  // reported again.
  if (std::exchange(refusedLoad_, false)) return;
  link_->loading = false;
  AddRef();
  AnnounceArrival();
  // Forgotten once the load is over, so that an arrival at the same URL later is announced anew.
  announced_.clear();
  const std::string url = EngineUrlText(page_->url());
  // Taken before the sinks run, since a sink may start a navigation that raises the number.
  completed_ = link_->document;
  events_.Fire([&](DWebBrowserEvents2* sink) {
    sink->DocumentComplete(static_cast<IWebBrowser2*>(this), url.c_str());
  });
  Release();
}

void WebBrowserControl::OnNewWindow(const QUrl& url) {
  if (!IsNavigableAddress(url)) {
    REPORT_TRACE("WebBrowser: no window opens on %s.", url.toString().toUtf8().constData());
    return;
  }
  // A page's window never acts: a served scheme's page shows here, anything else opens in the
  // user's web browser.
  const QUrl shown = ShownWithoutActing(url);
  // Sinks and the user's browser both get the URL already without its commands.
  const std::string text = EngineUrlText(shown);
  AddRef();
  // With no sink, or none that objects, this stays FALSE and the URL is opened.
  BOOL cancel = FALSE;
  events_.Fire([&](DWebBrowserEvents2* sink) { sink->NewWindow2(text.c_str(), &cancel); });
  if (!cancel) {
    if (IsServedScheme(shown.scheme().toLower().toStdString()))
      page_->load(shown);
    else
      UrlHandler(text).Launch();
  }
  Release();
}

// BeforeNavigate2 for the top frame; a sink that cancels keeps the frame where it is.
void WebBrowserControl::OnNavigationRequest(QWebEngineNavigationRequest& request) {
  // Frames within the page and server redirects are not put to the sinks, so a sink that vets URLs
  // sees the one first asked for, and learns of the one reached from NavigateComplete2.
  if (!request.isMainFrame() ||
      request.navigationType() == QWebEngineNavigationRequest::RedirectNavigation)
    return;
  AddRef();
  const std::string text = EngineUrlText(request.url());
  BOOL cancel = FALSE;
  events_.Fire([&](DWebBrowserEvents2* sink) { sink->BeforeNavigate2(text.c_str(), &cancel); });
  if (cancel) request.reject();
  Release();
}

// Text that is no URL gives E_INVALIDARG, a proper URL the control does not go to E_ACCESSDENIED.
// S_OK says only that the load was handed to the page; how it went comes through the events.
HRESULT WebBrowserControl::Navigate(LPCSTR url, DWORD flags, LPCSTR targetFrame) {
  if (!url || !*url || !IsTopFrame(targetFrame)) return E_INVALIDARG;
  const QUrl target = NavigationTarget(url);
  if (target.isEmpty()) return E_INVALIDARG;
  if (!IsNavigableAddress(target)) return E_ACCESSDENIED;
  // Commands in a served scheme's URL are kept only when the caller passes this flag; otherwise
  // they are taken out before the load.
  if (flags & navProgramCommand)
    page_->LoadCommand(target);
  else
    page_->load(ShownWithoutActing(target));
  return S_OK;
}

HRESULT WebBrowserControl::get_Document(IUnknown** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  // Nothing has been shown yet: the host gets null and S_FALSE, which still passes SUCCEEDED, so
  // it must check the pointer.
  if (page_->url().isEmpty()) return S_FALSE;
  // The object is tied to the number current now; the next start or arrival leaves it behind, and
  // the host has to ask again.
  auto* made = new (std::nothrow) HtmlDocument(link_, link_->document);
  if (!made) return E_OUTOFMEMORY;
  return made->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(document));
}

HRESULT WebBrowserControl::get_LocationName(LPSTR* name) {
  const QString title = page_->title();
  return OutText(title.isEmpty() ? EngineUrlText(page_->url()) : title.toStdString(), name);
}

HRESULT WebBrowserControl::get_LocationURL(LPSTR* url) {
  return OutText(page_->url().isEmpty() ? std::string() : EngineUrlText(page_->url()), url);
}

HRESULT WebBrowserControl::GoBack() {
  // The engine's back() does nothing without an entry to go to, so the check is what lets the host
  // learn of it.
  if (!page_->history()->canGoBack()) return E_FAIL;
  page_->history()->back();
  return S_OK;
}

HRESULT WebBrowserControl::GoForward() {
  if (!page_->history()->canGoForward()) return E_FAIL;
  page_->history()->forward();
  return S_OK;
}

HRESULT WebBrowserControl::Refresh() {
  if (page_->url().isEmpty()) return S_FALSE;
  page_->triggerAction(QWebEnginePage::Reload);
  return S_OK;
}

HRESULT WebBrowserControl::Stop() {
  page_->triggerAction(QWebEnginePage::Stop);
  return S_OK;
}

HRESULT WebBrowserControl::CreateControlWindow(HWND parent, const RECT* rect, UINT id,
                                               IControlSite* site, HWND* window) {
  if (!window || !Window::FromHandle(parent)) return E_INVALIDARG;
  *window = nullptr;
  // One window at a time: the host must destroy the present one before it asks for another.
  if (window_ && window_->Handle()) return E_UNEXPECTED;
  window_.reset(new BrowserWindow(static_cast<BrowserWindow::Owner*>(this)));
  if (!window_->Create(parent, rect ? *rect : RECT{0, 0, 0, 0}, id, WS_CHILD | WS_VISIBLE)) {
    window_.reset();
    return E_FAIL;
  }
  // The new site is referenced before the old one is released, so passing the same site again
  // cannot drop its last reference.
  if (site) site->AddRef();
  if (site_) site_->Release();
  site_ = site;
  // The view is the context object, so the connection also ends when the view goes.
  focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, window_->View(),
                                 [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
  // The view may have taken the focus while its window was made.
  OnFocusChanged(nullptr, QApplication::focusWidget());
  *window = window_->Handle();
  return S_OK;
}

HRESULT WebBrowserControl::DestroyControlWindow() {
  if (!window_ || !window_->Handle()) return S_FALSE;
  // Only the window goes; page_ keeps its document and history.
  window_->DestroyWindow();
  window_.reset();
  return S_OK;
}

HRESULT WebBrowserControl::GetControlWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_ ? window_->Handle() : nullptr;
  return S_OK;
}

HRESULT WebBrowserControl::TakeFocus() {
  QWebEngineView* view = window_ ? window_->View() : nullptr;
  if (!view) return E_FAIL;
  view->setFocus(Qt::OtherFocusReason);
  return S_OK;
}

// A browser key counts as handled even if the site makes no use of it; S_FALSE hands any other key
// back to the host.
HRESULT WebBrowserControl::TranslateAccelerator(MSG* msg) {
  if (!msg) return E_POINTER;
  return KeyBeforeView(msg) ? S_OK : S_FALSE;
}

BOOL WebBrowserControl::KeyBeforeView(MSG* msg) {
  const bool control = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
  if (!IsBrowserKey(*msg, control)) return FALSE;
  // The host may have a use for it; the page never acts on it.
  if (site_) site_->TranslateAccelerator(msg);
  return TRUE;
}

void WebBrowserControl::WindowGone() {
  if (focusWatch_) QObject::disconnect(focusWatch_);
  hasFocus_ = false;
  // site_ is cleared before the Release, so a call back into the control during it no longer finds
  // the site.
  if (IControlSite* site = std::exchange(site_, nullptr)) site->Release();
}

void WebBrowserControl::OnFocusChanged(QWidget*, QWidget* now) {
  QWebEngineView* view = window_ ? window_->View() : nullptr;
  // The focus usually sits on a widget the engine puts inside the view, so descendants count as
  // well.
  const bool inside = view && now && (now == view || view->isAncestorOf(now));
  // Moves between widgets inside the view, or between widgets outside it, change nothing for the
  // site and are not reported.
  if (inside == hasFocus_) return;
  hasFocus_ = inside;
  if (site_) site_->OnFocusChange(inside ? TRUE : FALSE);
}

HRESULT WebBrowserControl::Print(bool prompt) {
  QWebEngineView* view = window_ ? window_->View() : nullptr;
  if (!view) return E_FAIL;
  if (printer_) return OLECMDERR_E_DISABLED;  // a print is under way
  // Kept local until the dialog is accepted: a cancelled print must not leave printer_ set, which
  // would turn down every later one.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (prompt) {
    QPrintDialog dialog(printer.get(), view);
    if (dialog.exec() != QDialog::Accepted) return OLECMDERR_E_CANCELED;
  }
  // view->print returns before the job is done, so the printer has to outlive this call; it is
  // freed at printFinished, which also allows the next print.
  printer_ = std::move(printer);
  // Connected before the print starts so that its end cannot be missed, and for one signal only,
  // so that repeated prints do not pile up connections on the view.
  QObject::connect(
      view, &QWebEngineView::printFinished, view, [this](bool) { printer_.reset(); },
      Qt::SingleShotConnection);
  view->print(printer_.get());
  return S_OK;
}

HRESULT WebBrowserControl::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (!points) return E_POINTER;
  *points = ListEnum<IEnumConnectionPoints, IConnectionPoint*>::Make(
      {static_cast<IConnectionPoint*>(&events_)}, static_cast<IConnectionPointContainer*>(this));
  return S_OK;
}

HRESULT WebBrowserControl::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  // The control has a single event source, so any other interface is answered with
  // CONNECT_E_NOCONNECTION.
  if (riid != IID_OF(DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
  *point = &events_;
  // This reference belongs to the caller, who has to release it.
  events_.AddRef();
  return S_OK;
}

HRESULT WebBrowserControl::QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                                       OLECMDTEXT*) {
  // Takes the number at the time of the call, so a command sent to the control goes to whatever
  // document is current, while an HtmlDocument keeps the number it was made with.
  return QueryDocumentCommands(link_, link_->document, group, count, commands);
}

// The last argument is left untouched, so a caller gets the status and no output value.
HRESULT WebBrowserControl::Exec(const GUID* group, DWORD id, DWORD execOption, VARIANT* in,
                                VARIANT*) {
  return ExecDocumentCommand(link_, link_->document, group, id, execOption, in);
}
