// How the web engine's requests for custom schemes reach the pluggable-protocol host.
#pragma once

#include <QWebEngineUrlSchemeHandler>

// Serves one scheme through the protocol host: each job becomes a protocol request with the job's
// initiator; its bytes and MIME type answer the job, a failure fails it (the engine shows its
// error page). A job the engine drops cancels its request.
class ProtocolSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};
