#include "platform/web/view/web_page.h"

#include "platform/web/protocol_handlers.h"
#include "platform/web/request_initiator.h"
#include "platform/web/view/web_engine.h"

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool) {
  if (type != NavigationTypeRedirect) return true;
  const std::string text = EngineUrlText(url);
  CLSID handler;
  return !(IsCommandUrl(text) && SUCCEEDED(FindProtocolHandler(UrlScheme(text), &handler)));
}
