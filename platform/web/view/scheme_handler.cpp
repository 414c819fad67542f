#include "platform/web/view/scheme_handler.h"

#include <QBuffer>
#include <QPointer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "platform/web/protocol_request.h"
#include "platform/web/request_initiator.h"
#include "platform/web/view/command_grants.h"
#include "platform/web/view/web_engine.h"

namespace {

QWebEngineUrlRequestJob::Error JobErrorOf(HRESULT status) {
  switch (status) {
    case E_ACCESSDENIED:
      return QWebEngineUrlRequestJob::RequestDenied;
    case INET_E_RESOURCE_NOT_FOUND:
      return QWebEngineUrlRequestJob::UrlNotFound;
    case INET_E_INVALID_URL:
      return QWebEngineUrlRequestJob::UrlInvalid;
    default:
      return QWebEngineUrlRequestJob::RequestFailed;
  }
}

}  // namespace

void ProtocolSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const std::string url = EngineUrlText(job->requestUrl());
  const RequestInitiator from = TakeRequestInitiator(url, OriginText(job->initiator()));
  ProtocolOptions options;
  options.timeLimitMs = ViewProtocolTimeLimit();
  QPointer<QWebEngineUrlRequestJob> guarded(job);
  ProtocolRequest* request =
      ProtocolRequest::Start(url, from, options, [guarded, url](const ProtocolResult& result) {
        if (!guarded) return;
        // A failure that came with the handler's own error page shows that page.
        if (FAILED(result.status) && result.bytes.empty()) {
          guarded->fail(JobErrorOf(result.status));
          return;
        }
        // A command that ran is answered with the page it acted on, so that no history entry,
        // reload or copied address runs it again.
        if (SUCCEEDED(result.status) && IsCommandUrl(url)) {
          guarded->redirect(QUrl(QString::fromStdString(WithoutCommands(url))));
          return;
        }
        auto* body = new QBuffer(guarded);
        body->setData(QByteArray::fromStdString(result.bytes));
        guarded->reply(QByteArray::fromStdString(result.mimeType), body);
      });
  QPointer<ProtocolRequest> pending(request);
  // The engine drops the job when the page goes or navigates elsewhere first.
  QObject::connect(job, &QObject::destroyed, request, [pending] {
    if (pending) pending->Cancel();
  });
}
