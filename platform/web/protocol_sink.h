// The host's side of one request as the handler sees it: the protocol sink and the bind
// information. The handler may keep the sink after the request has ended, and may call Switch from
// any thread; once the request is gone, Switch answers E_UNEXPECTED (the data stays the
// handler's) and the reports are ignored. Every method but Switch must come on the request's
// thread (RPC_E_WRONG_THREAD from elsewhere).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/com/module/com_object.h"
#include "platform/web/request_initiator.h"
#include "platform/web/urlmon.h"

class ProtocolRequest;

// The link from a sink to its request, cut when the request goes.
struct SinkChannel {
  std::mutex mutex;
  ProtocolRequest* request = nullptr;  // written on the request's thread under the mutex
  DWORD threadId = 0;
};

class ProtocolSink final : public ComObject<IInternetProtocolSink, IInternetBindInfo> {
 public:
  ProtocolSink(std::shared_ptr<SinkChannel> channel, std::string url, RequestInitiator initiator,
               bool needFile);

  HRESULT Switch(PROTOCOLDATA* data) override;
  HRESULT ReportProgress(ULONG statusCode, LPCSTR statusText) override;
  HRESULT ReportData(DWORD grfBSCF, ULONG progress, ULONG progressMax) override;
  HRESULT ReportResult(HRESULT result, DWORD error, LPCSTR resultText) override;

  HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* bindInfo) override;
  HRESULT GetBindString(ULONG stringType, LPSTR* strings, ULONG count, ULONG* fetched) override;

 private:
  ProtocolRequest* Request() const;

  const std::shared_ptr<SinkChannel> channel_;
  const std::string url_;
  const RequestInitiator initiator_;
  const bool needFile_;
};
