#include "platform/web/browser/site_page.h"

#include <QElapsedTimer>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineUrlRequestInfo>
#include <utility>

#include "Common/ReportMacros.h"
#include "platform/web/browser/clipping_pages.h"
#include "platform/web/browser/local_pages.h"
#include "platform/web/view/web_engine.h"

namespace {

// How long after the view left a page of this computer a request without an origin may still be
// one of that page's.
constexpr qint64 kLocalPageEndMs = 3000;

std::string Text(const QUrl& url) { return url.toString().toStdString(); }

// Whether a link of a page of this computer leads to a page the program may load in its place:
// the web's pages and the served schemes' pages.
bool IsLoadableForLocalPage(const QUrl& url) {
  const std::string scheme = url.scheme().toLower().toStdString();
  return scheme == "http" || scheme == "https" || scheme == "ftp" || IsServedScheme(scheme);
}

}  // namespace

SitePage::SitePage(QWebEngineProfile* profile) : WebPage(profile) {
  connect(this, &QWebEnginePage::newWindowRequested, this, &SitePage::OnNewWindowRequested);
  SetLocalPageSettings(this, false);
  // The script switch follows the page the top frame goes to from the moment its navigation is
  // accepted, so that its own script runs from its start and a clipping's never does (the engine
  // has one switch for the view); and the page shown once one arrives (off while either is a
  // clipping) or once a load ends without one.
  connect(this, &QWebEnginePage::urlChanged, this, [this] {
    SetLocalPageSettings(this, IsClippingPage(url()) || IsClippingPage(next_));
    if (shown_.isLocalFile() && !url().isLocalFile()) leftLocalPage_.start();
    shown_ = url();
  });
  connect(this, &QWebEnginePage::loadFinished, this, [this] {
    next_.clear();
    leaving_ = false;
    refused_ = false;
    SetLocalPageSettings(this, IsClippingPage(url()));
  });
}

void SitePage::InterceptRequest(QWebEngineUrlRequestInfo& info) {
  WebPage::InterceptRequest(info);
  if (info.changed() || MayLoad(info)) return;
  REPORT_TRACE("WebBrowser: a page of this computer may not load %s.",
               Text(info.requestUrl()).c_str());
  info.block(true);
}

bool SitePage::MayLoad(const QWebEngineUrlRequestInfo& info) const {
  const QUrl initiator = info.initiator();
  // A page of this computer never asks for a page that is no file itself (the program loads
  // the one its link leads to).
  if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
    return !initiator.isLocalFile() || info.requestUrl().isLocalFile();
  // The pages of this computer the request may come from: the page shown, the one the engine
  // takes the request to be made for, the one the top frame goes to, and the document the engine
  // names as asking (for a web socket; other requests name only an origin). Every one of them
  // must allow it.
  const QUrl firstParty = info.firstPartyUrl();
  QList<QUrl> pages;
  for (const QUrl& page : {url(), firstParty, next_})
    if (page.isLocalFile()) pages.append(page);
  if (initiator.isLocalFile() && initiator.path().size() > 1) pages.append(initiator);
  // A request asked and made for a page of the web or of a served scheme is that page's own. One
  // without an origin (a worker of data:, a sandboxed frame) counts as a local page's while one
  // is there, and for a moment after the view left one: the engine ends a page left (and its
  // workers) only after the next one arrived.
  const bool localLately = leftLocalPage_.isValid() && leftLocalPage_.elapsed() < kLocalPageEndMs;
  const bool local = initiator.isLocalFile() || firstParty.isLocalFile() ||
                     (initiator.isEmpty() && (!pages.isEmpty() || localLately));
  if (!local) return true;
  // A page of this computer that is gone by now asks for nothing.
  if (pages.isEmpty()) return false;
  for (const QUrl& page : pages)
    if (!LocalPageMayLoad(page, info.requestUrl(), info.resourceType())) return false;
  return true;
}

bool SitePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!WebPage::acceptNavigationRequest(url, type, isMainFrame)) return false;
  const bool elsewhere = url.isLocalFile() && !IsThisComputer(url.host());
  if (!isMainFrame) return !elsewhere;
  const Step step = elsewhere                   ? Step::Refuse
                    : this->url().isLocalFile() ? NextFromLocalPage(url, type)
                                                : Step::Go;
  refused_ = step == Step::Refuse;
  switch (step) {
    case Step::Refuse:
      REPORT_TRACE("WebBrowser: a page of this computer may not lead to %s by itself.",
                   Text(url).c_str());
      return false;
    case Step::LoadAsProgram:
      // The history then keeps no page of this computer as the one that asked for it.
      QMetaObject::invokeMethod(
          this, [this, url] { LoadForPage(url); }, Qt::QueuedConnection);
      return false;
    case Step::Go:
      break;
  }
  next_ = url;
  SetLocalPageSettings(this, IsClippingPage(url));
  return true;
}

bool SitePage::TakeRefusal() { return std::exchange(refused_, false); }

SitePage::Step SitePage::NextFromLocalPage(const QUrl& url, NavigationType type) {
  if (type == NavigationTypeTyped || IsHistoryStep(url, type)) {
    leaving_ = true;
    return Step::Go;
  }
  // The server's redirect of the user's or the program's navigation.
  if (type == NavigationTypeRedirect && leaving_ && !url.isLocalFile()) return Step::Go;
  // While the view leaves a clipping for a page whose script runs, the clipping starts nothing.
  if (IsClippingPage(this->url()) && !next_.isEmpty() && !IsClippingPage(next_))
    return Step::Refuse;
  if (url.isLocalFile()) {
    // A clipping's own refresh leads only to another clipping.
    const bool byItself = type == NavigationTypeRedirect || type == NavigationTypeOther;
    return byItself && IsClippingPage(this->url()) && !IsClippingPage(url) ? Step::Refuse
                                                                           : Step::Go;
  }
  if (type == NavigationTypeLinkClicked && IsLoadableForLocalPage(url) && UserJustActed())
    return Step::LoadAsProgram;
  return Step::Refuse;
}

bool SitePage::IsHistoryStep(const QUrl& url, NavigationType type) {
  if (type == NavigationTypeBackForward || type == NavigationTypeReload) return true;
  // While the history goes to an entry, that entry is its current one.
  const QWebEngineHistoryItem entry = history()->currentItem();
  return entry.isValid() && entry.url() == url && url != this->url();
}

void SitePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                        int line, const QString& source) {
  REPORT_TRACE("WebBrowser: script %s at %s line %d: %s.",
               level == ErrorMessageLevel ? "error" : "message", source.toUtf8().constData(), line,
               message.toUtf8().constData());
}

void SitePage::javaScriptAlert(const QUrl& origin, const QString& message) {
  REPORT_TRACE("WebBrowser: alert of %s not shown: %s.", origin.toString().toUtf8().constData(),
               message.toUtf8().constData());
}

bool SitePage::javaScriptConfirm(const QUrl& origin, const QString& message) {
  REPORT_TRACE("WebBrowser: confirm of %s not shown: %s.", origin.toString().toUtf8().constData(),
               message.toUtf8().constData());
  return false;
}

bool SitePage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString&,
                                QString*) {
  REPORT_TRACE("WebBrowser: prompt of %s not shown: %s.", origin.toString().toUtf8().constData(),
               message.toUtf8().constData());
  return false;
}

QWebEnginePage* SitePage::createWindow(WebWindowType) { return nullptr; }

void SitePage::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
  const QUrl url = request.requestedUrl();
  if (!request.isUserInitiated() || IsClippingPage(this->url())) {
    REPORT_TRACE("WebBrowser: a new window for %s was not opened (no user asked, or a clipping).",
                 url.toString().toUtf8().constData());
    return;
  }
  if (newWindow && !url.isEmpty()) newWindow(url);
}
