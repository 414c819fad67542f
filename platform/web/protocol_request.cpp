#include "platform/web/protocol_request.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_set>

#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/web/apartment_wait.h"
#include "platform/web/protocol_handlers.h"
#include "platform/web/protocol_sink.h"

namespace {

constexpr ULONG kReadChunk = 64 * 1024;
// Read per turn of the loop before the request lets other work run.
constexpr size_t kReadPerTurn = 4 * 1024 * 1024;
// A page larger than this is refused rather than exhaust memory.
constexpr size_t kMaxPageBytes = size_t{1} << 30;

// The requests kept for a worker that may still switch back, of every thread.
std::mutex keptMutex;
std::unordered_set<ProtocolRequest*>& Kept() {
  static auto* kept = new std::unordered_set<ProtocolRequest*>;
  return *kept;
}

}  // namespace

ProtocolRequest* ProtocolRequest::Start(const std::string& url, const RequestInitiator& initiator,
                                        const ProtocolOptions& options, ProtocolDone done) {
  auto* request = new ProtocolRequest(url, initiator, options, std::move(done));
  QMetaObject::invokeMethod(request, &ProtocolRequest::Begin, Qt::QueuedConnection);
  return request;
}

ProtocolRequest::ProtocolRequest(const std::string& url, const RequestInitiator& initiator,
                                 const ProtocolOptions& options, ProtocolDone done)
    : url_(url),
      initiator_(initiator),
      options_(options),
      done_(std::move(done)),
      channel_(std::make_shared<SinkChannel>()) {
  channel_->request = this;
  channel_->threadId = GetCurrentThreadId();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &ProtocolRequest::OnTimeLimit);
}

ProtocolRequest::~ProtocolRequest() {
  {
    std::lock_guard<std::mutex> lock(keptMutex);
    Kept().erase(this);
  }
  std::lock_guard<std::mutex> lock(channel_->mutex);
  channel_->request = nullptr;
}

template <class F>
HRESULT ProtocolRequest::Call(F&& f) {
  inCall_ = true;
  HRESULT hr;
  try {
    hr = f();
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  inCall_ = false;
  // What the sink heard meanwhile (or a time limit that passed) is looked at now.
  if (!switches_.empty() || timedOut_) SchedulePump();
  return hr;
}

void ProtocolRequest::Begin() {
  if (answered_) {
    Close();
    return;
  }
  if (!InitiatorMayRequest(url_, initiator_)) return Finish(E_ACCESSDENIED, true);
  CLSID clsid;
  HRESULT hr = FindProtocolHandler(UrlScheme(url_), &clsid);
  if (FAILED(hr)) return Finish(hr, true);
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IInternetProtocol),
                        reinterpret_cast<void**>(&protocol_));
  if (FAILED(hr) || !protocol_) {
    protocol_ = nullptr;
    return Finish(FAILED(hr) ? hr : E_NOINTERFACE, true);
  }
  sink_ = new (std::nothrow) ProtocolSink(channel_, url_, initiator_, options_.needFile);
  if (!sink_) return Finish(E_OUTOFMEMORY, true);
  sink_->AddRef();
  IInternetProtocol* protocol = protocol_;
  ProtocolSink* sink = sink_;
  hr = Call([&] { return protocol->Start(url_.c_str(), sink, sink, 0, 0); });
  if (answered_) {
    // Cancelled while Start ran: a handler that failed to start has nothing left to switch back.
    if (FAILED(hr)) Close();
    return;
  }
  if (FAILED(hr)) return Finish(hr, true);
  timer_.start(static_cast<int>(std::min<DWORD>(options_.timeLimitMs, 0x7FFFFFFF)));
  SchedulePump();
}

void ProtocolRequest::OnSwitch(const PROTOCOLDATA& data) {
  switches_.push_back(data);
  SchedulePump();
}

void ProtocolRequest::OnProgress(ULONG statusCode, const char* text) {
  if (answered_ || !text) return;
  if (statusCode == BINDSTATUS_MIMETYPEAVAILABLE ||
      statusCode == BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE)
    result_.mimeType = text;
  else if (statusCode == BINDSTATUS_CACHEFILENAMEAVAILABLE && options_.needFile)
    result_.cacheFile = text;
}

void ProtocolRequest::OnData() {
  dataAvailable_ = true;
  SchedulePump();
}

void ProtocolRequest::OnResult(HRESULT result) {
  if (resultReported_) return;
  resultReported_ = true;
  reported_ = result;
  SchedulePump();
}

void ProtocolRequest::SchedulePump() {
  if (pumpQueued_ || closed_) return;
  pumpQueued_ = true;
  QMetaObject::invokeMethod(this, &ProtocolRequest::Pump, Qt::QueuedConnection);
}

void ProtocolRequest::Pump() {
  pumpQueued_ = false;
  if (inCall_ || closed_ || !protocol_) return;
  // Switches are answered first, whatever became of the request: the handler takes its data back.
  while (!switches_.empty()) {
    PROTOCOLDATA data = switches_.front();
    switches_.pop_front();
    IInternetProtocol* protocol = protocol_;
    Call([&] { return protocol->Continue(&data); });
    if (parked_) return Close();
    if (inCall_ || closed_) return;
  }
  if (parked_ || answered_) return;
  if (timedOut_) return Finish(INET_E_CONNECTION_TIMEOUT, false);
  if (resultReported_ && FAILED(reported_)) return Finish(reported_, true);
  // A result of success without a data report still leaves the rest of the data to read.
  if (resultReported_ || dataAvailable_) {
    if (!ReadSome()) return;
  }
  // A handler may end its page with a failure: the page was its error page.
  if (readDone_) Finish(resultReported_ && FAILED(reported_) ? reported_ : S_OK, true);
}

// Reads while the handler has data; false when the request was answered meanwhile.
bool ProtocolRequest::ReadSome() {
  size_t readThisTurn = 0;
  while (!readDone_) {
    std::string& bytes = result_.bytes;
    const size_t before = bytes.size();
    if (before + kReadChunk > kMaxPageBytes) {
      Finish(E_OUTOFMEMORY, true);
      return false;
    }
    bytes.resize(before + kReadChunk);
    ULONG n = 0;
    IInternetProtocol* protocol = protocol_;
    HRESULT hr = Call([&] { return protocol->Read(bytes.data() + before, kReadChunk, &n); });
    bytes.resize(before + std::min<ULONG>(n, kReadChunk));
    if (answered_) return false;
    if (hr != E_PENDING && FAILED(hr)) {
      Finish(hr, true);
      return false;
    }
    if (n > kReadChunk) {
      // The handler claims more than the buffer holds.
      Finish(E_UNEXPECTED, true);
      return false;
    }
    readThisTurn += n;
    if (hr == S_FALSE) {
      readDone_ = true;
    } else if (hr == E_PENDING || n == 0) {
      dataAvailable_ = false;  // more after the handler's next ReportData
      break;
    } else if (readThisTurn >= kReadPerTurn) {
      SchedulePump();
      break;
    }
  }
  return true;
}

void ProtocolRequest::OnTimeLimit() {
  if (answered_) return;
  timedOut_ = true;
  SchedulePump();
}

void ProtocolRequest::Finish(HRESULT status, bool handlerDone) {
  if (answered_) return;
  answered_ = true;
  timer_.stop();
  result_.status = status;
  if (FAILED(status)) {
    if (!readDone_) result_.bytes.clear();
    result_.cacheFile.clear();
  }
  ProtocolDone done = std::move(done_);
  done_ = nullptr;
  if (done) done(result_);
  if (handlerDone)
    Close();
  else
    Park();
}

void ProtocolRequest::Cancel() {
  if (answered_) return;
  answered_ = true;
  done_ = nullptr;
  timer_.stop();
  // Before Begin ran there is no handler yet; Begin closes the request.
  if (protocol_) Park();
}

void ProtocolRequest::Park() {
  if (parked_ || closed_) return;
  parked_ = true;
  {
    std::lock_guard<std::mutex> lock(keptMutex);
    Kept().insert(this);
  }
  IInternetProtocol* protocol = protocol_;
  if (!inCall_) Call([&] { return protocol->Abort(E_ABORT, 0); });
  // Switches already queued are answered now; the request closes after the first of them.
  if (!switches_.empty()) SchedulePump();
}

void ProtocolRequest::Close() {
  if (closed_) return;
  closed_ = true;
  timer_.stop();
  if (protocol_) {
    IInternetProtocol* protocol = protocol_;
    inCall_ = true;
    try {
      protocol->Terminate(0);
      protocol->Release();
    } catch (...) {
    }
    inCall_ = false;
    protocol_ = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(channel_->mutex);
    channel_->request = nullptr;
  }
  if (sink_) {
    sink_->Release();
    sink_ = nullptr;
  }
  deleteLater();
}

ProtocolResult FetchProtocolUrl(const std::string& url, const RequestInitiator& initiator,
                                const ProtocolOptions& options) {
  auto answer = std::make_shared<std::optional<ProtocolResult>>();
  ProtocolRequest::Start(url, initiator, options, [answer](const ProtocolResult& result) {
    *answer = result;
    WakeApartmentWait();
  });
  WaitInApartment([&] { return answer->has_value(); }, INFINITE);
  return std::move(*answer).value_or(ProtocolResult{});
}
