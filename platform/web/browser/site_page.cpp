#include "platform/web/browser/site_page.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <utility>

#include "Common/ReportMacros.h"
#include "platform/web/browser/clipping_pages.h"

SitePage::SitePage(QWebEngineProfile* profile) : WebPage(profile) {
  connect(this, &QWebEnginePage::newWindowRequested, this, &SitePage::OnNewWindowRequested);
  // The settings follow the page shown: set when its navigation is accepted (so that the next
  // page's own script runs from its start, and a clipping's never does), and set again when a
  // page arrives or a load ends, for a navigation that never arrived.
  connect(this, &QWebEnginePage::urlChanged, this,
          [this](const QUrl& url) { SetClippingPageSettings(this, IsClippingPage(url)); });
  connect(this, &QWebEnginePage::loadFinished, this, [this] {
    leaving_ = false;
    refused_ = false;
    SetClippingPageSettings(this, IsClippingPage(url()));
  });
}

void SitePage::InterceptRequest(QWebEngineUrlRequestInfo& info) {
  WebPage::InterceptRequest(info);
  if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
  if (IsClippingPage(info.firstPartyUrl()) && !ClippingPageMayLoad(info.requestUrl())) {
    REPORT_TRACE("WebBrowser: a page of the clippings folder may not load %s.",
                 info.requestUrl().toString().toUtf8().constData());
    info.block(true);
  }
}

bool SitePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!WebPage::acceptNavigationRequest(url, type, isMainFrame)) return false;
  if (!isMainFrame) return true;
  refused_ = !MayShowNext(url, type);
  if (refused_) {
    REPORT_TRACE("WebBrowser: a page of the clippings folder may not lead to %s by itself.",
                 url.toString().toUtf8().constData());
    return false;
  }
  SetClippingPageSettings(this, IsClippingPage(url));
  // The history keeps the page that first led to a page as the one asking for it again, and the
  // engine lets a local page (a clipping, another file) ask for a page that is no file only while
  // local content may reach such pages. Open for this request, until a page arrives; the page
  // shown stays the first party of its own requests meanwhile, and so confined (InterceptRequest).
  if ((type == NavigationTypeBackForward || type == NavigationTypeReload) && !url.isLocalFile())
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  return true;
}

bool SitePage::TakeRefusal() { return std::exchange(refused_, false); }

bool SitePage::MayShowNext(const QUrl& url, NavigationType type) {
  if (type != NavigationTypeRedirect && type != NavigationTypeOther) {
    leaving_ = !IsClippingPage(url);
    return true;
  }
  if (!IsClippingPage(this->url()) || IsClippingPage(url)) return true;
  // The server's redirect of the user's or the program's navigation (never to a file).
  return type == NavigationTypeRedirect && leaving_ && !url.isLocalFile();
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
