// The pluggable-protocol host: one request for a URL through the handler of its scheme.
//
// The host finds the scheme's handler class (protocol_handlers.h), refuses a command URL that the
// initiator may not ask for (request_initiator.h) with E_ACCESSDENIED, creates one protocol object
// through the runtime and drives it on the calling thread: Start with the URL, a sink and the bind
// information (which tells the handler the initiator's origin and the kind of request); Switch,
// from whatever thread the handler calls it, answered with Continue on this thread; after each
// ReportData, Read until S_FALSE (the end) or E_PENDING (more later); then Terminate and Release.
// Calls into the handler are never nested: what the sink hears while a call runs waits until it
// returned.
//
// The time limit runs from Start's return to the last byte. When it passes, or the caller cancels,
// the request is answered (INET_E_CONNECTION_TIMEOUT) or dropped, the handler is told to Abort,
// and the protocol object and sink are kept (in a list of the process) until the handler's worker
// switches back: the late Switch is answered with Continue (so the handler takes its data back),
// then Terminate and Release. A handler that never switches back keeps its object for the
// process's life rather than have a worker touch freed memory.
//
// The calling thread must be a single-threaded apartment; everything runs on its loop.
#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/web/request_initiator.h"
#include "platform/web/urlmon.h"

struct ProtocolResult {
  // S_OK when the whole page arrived; else why not: the handler's failure, INET_E_UNKNOWN_PROTOCOL
  // (no handler for the scheme), the runtime's answer when the class cannot be created,
  // E_ACCESSDENIED (a command URL this initiator may not ask for), INET_E_CONNECTION_TIMEOUT.
  HRESULT status = E_PENDING;
  std::string mimeType;  // what the handler reported; empty when it reported none
  // The page. On a failure empty, but for a handler that delivered its whole page and then
  // reported a failure: that page is its error page.
  std::string bytes;
  std::string cacheFile;  // the cache file the handler reported, when a file was asked for
};

constexpr DWORD kDefaultProtocolTimeLimitMs = 30000;

struct ProtocolOptions {
  DWORD timeLimitMs = kDefaultProtocolTimeLimitMs;
  bool needFile = false;  // asks the handler for a cache file (BINDF_NEEDFILE)
};

using ProtocolDone = std::function<void(const ProtocolResult&)>;

struct SinkChannel;
class ProtocolSink;

class ProtocolRequest final : public QObject {
 public:
  // Starts the request on the calling thread; `done` runs there once, never inside this call.
  // The returned object stays valid until `done` has run or Cancel was called.
  static ProtocolRequest* Start(const std::string& url, const RequestInitiator& initiator,
                                const ProtocolOptions& options, ProtocolDone done);

  // The caller wants no answer any more; `done` will not run.
  void Cancel();

  ~ProtocolRequest() override;

 private:
  ProtocolRequest(const std::string& url, const RequestInitiator& initiator,
                  const ProtocolOptions& options, ProtocolDone done);

  friend class ProtocolSink;
  // From the sink, on this thread.
  void OnSwitch(const PROTOCOLDATA& data);
  void OnProgress(ULONG statusCode, const char* text);
  void OnData();
  void OnResult(HRESULT result);

  void Begin();
  void Pump();
  void SchedulePump();
  bool ReadSome();
  void OnTimeLimit();
  void Finish(HRESULT status, bool handlerDone);
  void Park();
  void Close();
  template <class F>
  HRESULT Call(F&& f);

  const std::string url_;
  const RequestInitiator initiator_;
  const ProtocolOptions options_;
  ProtocolDone done_;
  std::shared_ptr<SinkChannel> channel_;
  IInternetProtocol* protocol_ = nullptr;
  ProtocolSink* sink_ = nullptr;
  ProtocolResult result_;
  std::deque<PROTOCOLDATA> switches_;
  QTimer timer_;
  HRESULT reported_ = S_OK;
  bool inCall_ = false;
  bool pumpQueued_ = false;
  bool dataAvailable_ = false;
  bool readDone_ = false;
  bool resultReported_ = false;
  bool timedOut_ = false;
  bool answered_ = false;  // done ran, or the caller cancelled
  bool parked_ = false;
  bool closed_ = false;
};

// Runs one request to its end in the calling thread's loop (WaitInApartment) and returns its
// result: for programs without a view and for tests.
ProtocolResult FetchProtocolUrl(const std::string& url, const RequestInitiator& initiator,
                                const ProtocolOptions& options = {});
