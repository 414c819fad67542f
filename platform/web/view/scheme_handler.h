// How the web engine's requests for custom schemes reach the pluggable-protocol host.
#pragma once

#include <QWebEngineUrlSchemeHandler>

// Serves one scheme through the protocol host: each job becomes a protocol request with the job's
// initiator and the kind its page noted (command_grants.h); its bytes and MIME type answer the
// job, a failure fails it (the engine shows its error page). A command that ran is answered with a
// redirect to the page it acted on (the URL without its commands). A job the engine drops cancels
// its request.
class ProtocolSchemeHandler final : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};
