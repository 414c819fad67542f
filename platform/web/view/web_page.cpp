/*
 * Decides which top-level navigations to command URLs get a note for the scheme handler.
 * LoadCommand remembers what the program asked for, the interceptor sees the request go out, and
 * InterceptRequest calls GrantCommand when it matches that memory or a recent user action on the
 * page. Without a note the request still goes on, but as a page's. Frames and redirects are
 * checked here too.
 */
#include "platform/web/view/web_page.h"

#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform/web/protocol_handlers.h"
#include "platform/web/request_initiator.h"
#include "platform/web/view/command_grants.h"
#include "platform/web/view/user_input.h"
#include "platform/web/view/web_engine.h"

namespace {

// How soon after the user's click or key the navigation it started goes out.
constexpr int kUserActionMs = 1500;
// How long LoadCommand waits for its request.
constexpr qint64 kProgramCommandMs = 10000;

bool IsServedUrl(const QUrl& url) { return IsServedScheme(url.scheme().toLower().toStdString()); }

// What names a request to a handler: its scheme and query (the engine writes the rest of a URL
// the program gave in its own form: "scheme:name?q" arrives as "scheme://name/?q").
std::string SchemeAndQuery(const std::string& url) {
  const size_t question = url.find('?');
  return UrlScheme(url) + (question == std::string::npos ? "" : url.substr(question));
}

}  // namespace

class WebPage::RequestWatch final : public QWebEngineUrlRequestInterceptor {
 public:
  explicit RequestWatch(WebPage* page) : page_(page) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override { page_->InterceptRequest(info); }

 private:
  WebPage* page_;
};

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), watch_(std::make_unique<RequestWatch>(this)) {
  setUrlRequestInterceptor(watch_.get());
}

// The interceptor holds a plain pointer to this page and is destroyed with it, so it is detached
// first.
WebPage::~WebPage() { setUrlRequestInterceptor(nullptr); }

void WebPage::LoadCommand(const QUrl& url) {
  // Set before load, so that the request finds it. Only scheme and query are kept, because the
  // engine may rewrite the rest of the URL.
  programCommand_ = SchemeAndQuery(EngineUrlText(url));
  programCommandAt_.start();
  load(url);
}

void WebPage::LoadForPage(const QUrl& url) {
  // Forgets a command still waiting, so that this load cannot be taken for it.
  programCommand_.clear();
  load(url);
}

bool WebPage::UserJustActed() const {
  return UserJustActedIn(QWebEngineView::forPage(this), kUserActionMs);
}

void WebPage::InterceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (!IsServedUrl(url)) return;
  const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
  const std::string origin = OriginText(url);
  if (type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame ||
      type == QWebEngineUrlRequestInfo::ResourceTypeObject) {
    // Both the origin that asked for the frame and that of the top-level page must equal the
    // frame's own; one mismatch blocks it.
    if (OriginText(info.initiator()) != origin || OriginText(info.firstPartyUrl()) != origin)
      info.block(true);
    return;
  }
  // The note is stored under this text, and ProtocolSchemeHandler looks it up by the same
  // conversion of the job's URL; the two must stay alike.
  const std::string text = EngineUrlText(url);
  if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame || !IsCommandUrl(text)) return;
  const std::string initiator = OriginText(info.initiator());
  const QWebEngineUrlRequestInfo::NavigationType navigation = info.navigationType();
  if (navigation == QWebEngineUrlRequestInfo::NavigationTypeTyped && initiator.empty() &&
      SchemeAndQuery(text) == programCommand_ && programCommandAt_.isValid() &&
      programCommandAt_.elapsed() <= kProgramCommandMs) {
    // One LoadCommand grants one request; a repeat of the same URL finds nothing to match.
    programCommand_.clear();
    GrantCommand(text, RequestInitiator::Program());
  } else if (navigation == QWebEngineUrlRequestInfo::NavigationTypeLink &&
             UrlScheme(initiator) == UrlScheme(text) && initiator == OriginText(this->url()) &&
             UserJustActed()) {
    GrantCommand(text, RequestInitiator::Click(initiator));
  }
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!IsServedUrl(url)) return true;
  if (!isMainFrame) return OriginText(url) == OriginText(this->url());
  // Only a main-frame redirect into a command URL is refused; other main-frame navigations pass
  // and are sorted out in InterceptRequest.
  return !(type == NavigationTypeRedirect && IsCommandUrl(EngineUrlText(url)));
}
