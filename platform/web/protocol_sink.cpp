/*
 * Answers a protocol handler's calls for one request. The bind information and strings come from
 * values fixed at construction, so they can be given even after the request has gone. Reports go
 * straight to the request through the shared channel before the call returns. Switch instead locks
 * the channel and queues its data for the request's thread.
 */
#include "platform/web/protocol_sink.h"

#include <cstring>

#include "platform/base/taskmem.h"
#include "platform/base/threads.h"
#include "platform/web/protocol_request.h"

ProtocolSink::ProtocolSink(std::shared_ptr<SinkChannel> channel, std::string url,
                           RequestInitiator initiator, bool needFile)
    : channel_(std::move(channel)),
      url_(std::move(url)),
      initiator_(std::move(initiator)),
      needFile_(needFile) {}

// On the request's thread the request cannot go while it is used: it is cleared only there.
ProtocolRequest* ProtocolSink::Request() const { return channel_->request; }

HRESULT ProtocolSink::Switch(PROTOCOLDATA* data) {
  if (!data) return E_POINTER;
  // Copied because the queued call runs after this one may have returned, when the caller's struct
  // can be gone.
  const PROTOCOLDATA copy = *data;
  // Held until the call is queued, so the request cannot be deleted between the null check and the
  // post.
  std::lock_guard<std::mutex> lock(channel_->mutex);
  ProtocolRequest* request = channel_->request;
  if (!request) return E_UNEXPECTED;
  // Queued to the request's thread; dropped by Qt when the request goes before it runs (the
  // request is deleted on its own thread, after clearing the channel under this mutex).
  bool posted = QMetaObject::invokeMethod(
      request, [request, copy] { request->OnSwitch(copy); }, Qt::QueuedConnection);
  return posted ? S_OK : E_UNEXPECTED;
}

HRESULT ProtocolSink::ReportProgress(ULONG statusCode, LPCSTR statusText) {
  if (GetCurrentThreadId() != channel_->threadId) return RPC_E_WRONG_THREAD;
  if (ProtocolRequest* request = Request()) request->OnProgress(statusCode, statusText);
  return S_OK;
}

HRESULT ProtocolSink::ReportData(DWORD, ULONG, ULONG) {
  if (GetCurrentThreadId() != channel_->threadId) return RPC_E_WRONG_THREAD;
  if (ProtocolRequest* request = Request()) request->OnData();
  return S_OK;
}

HRESULT ProtocolSink::ReportResult(HRESULT result, DWORD, LPCSTR) {
  if (GetCurrentThreadId() != channel_->threadId) return RPC_E_WRONG_THREAD;
  if (ProtocolRequest* request = Request()) request->OnResult(result);
  return S_OK;
}

HRESULT ProtocolSink::GetBindInfo(DWORD* grfBINDF, BINDINFO* bindInfo) {
  if (!grfBINDF || !bindInfo) return E_INVALIDARG;
  if (bindInfo->cbSize < sizeof(BINDINFO)) return E_INVALIDARG;
  *grfBINDF = BINDF_ASYNCHRONOUS | (needFile_ ? BINDF_NEEDFILE : 0);
  // A caller built with a larger BINDINFO keeps its own size: the memset clears just the part
  // known here.
  const ULONG size = bindInfo->cbSize;
  std::memset(bindInfo, 0, sizeof(BINDINFO));
  bindInfo->cbSize = size;
  bindInfo->dwBindVerb = BINDVERB_GET;
  return S_OK;
}

HRESULT ProtocolSink::GetBindString(ULONG stringType, LPSTR* strings, ULONG count, ULONG* fetched) {
  if (!strings || !fetched) return E_INVALIDARG;
  *fetched = 0;
  const char* text = nullptr;
  if (stringType == BINDSTRING_URL) text = url_.c_str();
  // An empty origin is still a string, so the program's own request gets "" with *fetched 1; an
  // unlisted type leaves text null and fails.
  if (stringType == BINDSTRING_INITIATOR) text = initiator_.origin.c_str();
  if (stringType == BINDSTRING_REQUEST_KIND) text = RequestKindName(initiator_.kind);
  if (!text) return E_INVALIDARG;
  if (count == 0) return S_OK;
  strings[0] = CoTaskStrDup(text);
  if (!strings[0]) return E_OUTOFMEMORY;
  *fetched = 1;
  return S_OK;
}
