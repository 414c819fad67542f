// How the web engine's requests for custom schemes reach the pluggable-protocol host.
#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

// Serves one scheme through the protocol host: each job becomes a protocol request with the job's
// initiator; its bytes and MIME type answer the job, a failure fails it (the engine shows its
// error page). A job the engine drops cancels its request.
class ProtocolSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

// Refuses a redirect into a command URL of a served scheme: the redirected request would
// otherwise carry the empty initiator of the navigation it came from.
class RedirectGuard final : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
