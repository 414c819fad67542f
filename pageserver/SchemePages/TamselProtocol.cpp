/*
 * Serves tamsel: URLs to the browser host as an asynchronous protocol. Start reads the URL and
 * ServeRequest either sets a page at once or starts a worker thread. The worker passes its
 * finished page to the sink's Switch, the host brings it back on the object's thread through
 * Continue, and SetPage stores it and tells the host, which then fetches it with Read.
 * request_.ready links the two halves: while it is false, Read answers that data is pending. The
 * worker works on its own copy of the request and leaves the object's page, position and status
 * alone.
 */
#include "pageserver/SchemePages/TamselProtocol.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "client/StockIds.h"
#include "pageserver/SchemePages/DiagnosticsPage.h"
#include "pageserver/SchemePages/IntroHelp.h"
#include "pageserver/SchemePages/PageWorkers.h"
#include "pageserver/SchemePages/ProtocolSession.h"
#include "pageserver/SchemePages/ShellCommand.h"
#include "pageserver/SchemePages/SimplePages.h"
#include "pageserver/SchemePages/WorkerPages.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/web/request_initiator.h"

namespace {

constexpr char kFriendlyName[] = "Tamsel Category";
constexpr char kSecurityAnswer[] = "c:";
constexpr char kNoServerReason[] = "The category database server cannot be reached.";
constexpr char kBuildFailedReason[] = "The page could not be built; the log tells why.";

// Copies the answer with its terminator when the buffer holds it; the size needed either way.
HRESULT Answer(const char* answer, LPSTR result, DWORD capacity, DWORD* needed) {
  // The terminator counts: "text/html" has 9 characters and needs 10. The size is stored before
  // the buffer is checked, so a caller can pass a null buffer to learn it and then call again.
  const DWORD size = static_cast<DWORD>(std::strlen(answer) + 1);
  if (needed) *needed = size;
  if (!result || capacity < size) return E_POINTER;
  std::memcpy(result, answer, size);
  return S_OK;
}

// The page text of a failed build: the error page, or for XML the empty page.
std::string FailurePage(bool xml, const char* reason) {
  if (xml) return {};
  PageSetup setup;
  WriteErrorPage(setup, reason);
  return setup.pageText;
}

// What a worker holds while it runs: the protocol object, the sink and the module (through the
// object), and its own copy of the request. Released on the worker's thread when it ends, and on
// the starting thread when no thread could be made.
struct WorkerHold {
  WorkerHold(IUnknown* object, IInternetProtocolSink* sink, PageRequest request)
      : object(object), sink(sink), request(std::move(request)) {
    // The request copy names the same sink by pointer; this reference keeps it alive even if
    // Terminate releases the object's own while the worker runs.
    object->AddRef();
    sink->AddRef();
  }
  // A copy would release both references a second time, so the hold is shared through a shared_ptr
  // instead.
  WorkerHold(const WorkerHold&) = delete;
  WorkerHold& operator=(const WorkerHold&) = delete;
  ~WorkerHold() {
    sink->Release();
    object->Release();
  }
  IUnknown* object;
  IInternetProtocolSink* sink;
  PageRequest request;
};

// The worker's body: builds the page in an apartment of its own and hands it to the object's
// thread; the record belongs to Continue from then on. A build that fails gives the error page
// with a failure status, never the part that was built.
void PageThreadProc(const std::shared_ptr<WorkerHold>& hold) {
  const bool entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  // A plain pointer, because ownership leaves this thread through the untyped pData field.
  auto* page = new FinishedPage;
  try {
    if (entered) {
      page->text = CurrentWorkerPageBuilder()(hold->request);
      // Set only after the builder has returned. When it throws, or when the apartment could not
      // be entered, the record keeps the status it was created with, which the test below relies
      // on being a failure.
      page->status = S_OK;
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught building a page.");
  }
  if (FAILED(page->status)) page->text = FailurePage(hold->request.xml, kBuildFailedReason);
  PROTOCOLDATA data{0, kPageReadyState, page, sizeof(FinishedPage)};
  // If the switch fails, Continue will not get the record, so it is deleted here. After a success
  // it must not be touched again, since the other thread may already have freed it.
  if (FAILED(hold->sink->Switch(&data))) delete page;
  if (entered) CoUninitialize();
}

}  // namespace

TamselProtocol::TamselProtocol(IUnknown* outer) : Aggregatable(outer) {}

namespace {

// The bind string of the type; nothing when the host gives none.
std::optional<std::string> BindString(IInternetBindInfo* bindInfo, ULONG type) {
  LPSTR text = nullptr;
  ULONG fetched = 0;
  if (FAILED(bindInfo->GetBindString(type, &text, 1, &fetched)) || fetched != 1) return {};
  // A host that answers with null text gives an empty string, which differs from the empty
  // optional for no answer at all.
  std::string value = text ? text : "";
  CoTaskMemFree(text);
  return value;
}

}  // namespace

bool TamselProtocol::MayRun(IInternetBindInfo* bindInfo) const {
  // Only command URLs depend on who asks; for other URLs the bind strings are not read.
  if (!IsCommandUrl(url_) || !bindInfo) return true;
  const std::optional<std::string> origin = BindString(bindInfo, BINDSTRING_INITIATOR);
  const std::optional<std::string> kindName = BindString(bindInfo, BINDSTRING_REQUEST_KIND);
  const std::optional<RequestKind> kind = RequestKindNamed(kindName.value_or(""));
  // A command is refused when the host names no initiator or when the kind of request is not
  // recognized. An initiator that is present but empty still goes on to the check below.
  if (!origin || !kind) return false;
  return InitiatorMayRequest(url_, RequestInitiator{*origin, *kind});
}

HRESULT TamselProtocol::Start(LPCSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo,
                              DWORD, ULONG_PTR) {
  try {
    request_ = PageRequest();
    xmlPage_ = false;
    // The new sink is referenced before the old one is released. If a host passes the same sink
    // again, its count cannot drop to zero in between. sink_.p then takes over this reference.
    if (sink) sink->AddRef();
    sink_.Release();
    sink_.p = sink;
    url_ = url ? url : "";
    request_.url = url_;
    page_.clear();
    readPosition_ = 0;
    done_ = false;

    HRESULT hr = S_OK;
    bindInfo_ = BINDINFO{};
    // The host reads cbSize to know how much of the structure it may fill, so it has to be set
    // before the call.
    bindInfo_.cbSize = kBindInfoSize;
    bindFlags_ = 0;
    if (bindInfo) hr = bindInfo->GetBindInfo(&bindFlags_, &bindInfo_);
    // Has to come before ServeRequest, which runs the commands; a refused request must have no
    // effect.
    if (!MayRun(bindInfo)) return E_ACCESSDENIED;

    FacePtr<UrlArguments> pairs = ParseQuery(url_);
    const TamselRequestKeys keys = ReadRequestKeys(*pairs);
    request_.xml = keys.xml;
    request_.printMode = keys.printer ? kPrinterVersion : kScreenVersion;
    request_.command = keys.command;
    // An id takes precedence over the diagnostics key: a URL with both shows the object or
    // category. A URL with neither ends up, a few lines below, at the root of the category tree.
    // QueryInfo follows the same precedence.
    GUID id = keys.hasId ? keys.id : (keys.diag ? kDiagnosticsId : GUID_NULL);
    // The host wants the page as a file too. The name is announced here while the file is still
    // without content; SetPage later commits or discards it.
    if (bindFlags_ & BINDF_NEEDFILE) {
      if (cacheFile_.Create(url_, request_.xml) && sink_.p)
        sink_.p->ReportProgress(BINDSTATUS_CACHEFILENAMEAVAILABLE, cacheFile_.Name().c_str());
    }
    if (id == GUID_NULL) id = ArkID_CategoryTree;
    request_.id = id;
    // The intro-help keys run once the session is open, before the page is built.
    introHelp_ = pairs;
    // ServeRequest settles xmlPage_, which ReportMimeType reads, so the two calls cannot change
    // places.
    ServeRequest(id);
    ReportMimeType();
    return hr;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught starting a tamsel: request.");
  }
  return E_UNEXPECTED;
}

void TamselProtocol::ServeRequest(GUID id) {
  // Pages made on this thread can be read at once; StartWorker takes this back while a worker is
  // building.
  request_.ready = true;
  const SessionAnswer answer = OpenProtocolSession();
  if (answer == kServeNoDatabase) {
    PageSetup setup;
    WriteNoDatabasePage(setup);
    SetPage(std::move(setup.pageText));
  } else if (answer == kServeNoServer) {
    REPORT_FAILURE("TamselProtocol::ServeRequest: no session with the database server for \"%s\".",
                   url_.c_str());
    // The failure text for an XML request is empty, but the type reported to the host still has to
    // be XML.
    xmlPage_ = request_.xml;
    // A record naming a folder of the user's is why, when it does: the session was refused.
    const std::string folder = FolderWithoutDatabaseToTell();
    SetPage(FailurePage(request_.xml,
                        folder.empty() ? kNoServerReason : NoDatabaseInFolderText(folder).c_str()),
            E_FAIL);
  } else {
    // Both commands run before the page is built, so that the page shows the state they leave
    // behind. Without a session neither of them runs.
    if (introHelp_) RunIntroHelpCommand(*introHelp_);
    RunShellCommand(id, request_.command);
    if (id == kDiagnosticsId) {
      DiagnosticsPage diagnostics;
      diagnostics.WriteDiagnosticsSummary();
      SetPage(std::move(diagnostics.setup.pageText));
    } else {
      // Only the worker's pages are XML; the diagnostics and no-database pages are HTML whatever
      // the URL asks.
      xmlPage_ = request_.xml;
      StartWorker();
    }
  }
  // The keys belong to this one request and are dropped on every branch, run or not.
  introHelp_ = FacePtr<UrlArguments>();
}

void TamselProtocol::StartWorker() {
  // Without a sink the worker would have no way to hand its page back, and WorkerHold would call
  // through a null pointer.
  if (!sink_.p) {
    SetPage(FailurePage(request_.xml, kBuildFailedReason), E_FAIL);
    return;
  }
  // Both fields are set before the request is copied and the thread starts. Clearing the flag any
  // later could overwrite what a quick worker's page had already set through SetPage.
  request_.ready = false;
  request_.sink = sink_.p;
  // The non-delegating face counts references on this object itself, not on an outer object that
  // may aggregate it.
  auto hold = std::make_shared<WorkerHold>(NonDelegatingUnknown(), sink_.p, request_);
  if (!StartPageWorker([hold] { PageThreadProc(hold); })) {
    REPORT_FAILURE("TamselProtocol::StartWorker: no thread for \"%s\".", url_.c_str());
    // Also makes the request ready again; otherwise Read would answer E_PENDING with no page ever
    // to come.
    SetPage(FailurePage(request_.xml, kBuildFailedReason), E_FAIL);
  }
}

void TamselProtocol::SetPage(std::string text, HRESULT status) {
  page_ = std::move(text);
  pageStatus_ = status;
  readPosition_ = 0;
  // A failure page is still given to the host through Read, but it does not stay behind as a
  // cached file.
  if (SUCCEEDED(status))
    cacheFile_.WriteAndCommit(page_);
  else
    cacheFile_.Discard();
  // Set before the notification, because the sink may call Read from within ReportData and would
  // be told to wait.
  request_.ready = true;
  if (sink_.p) sink_.p->ReportData(BSCF_FIRSTDATANOTIFICATION, 10, 100);
}

void TamselProtocol::ReportMimeType() {
  if (sink_.p)
    sink_.p->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE,
                            xmlPage_ ? "text/xml" : "text/html");
}

HRESULT TamselProtocol::Continue(PROTOCOLDATA* data) {
  try {
    // Switch data with another state is not this object's own; it is left untouched and its
    // pointer is not freed.
    if (!data || data->dwState != kPageReadyState) return S_OK;
    std::unique_ptr<FinishedPage> page(static_cast<FinishedPage*>(data->pData));
    // The record is freed when this function ends, so the host's structure must not go on pointing
    // to it.
    data->pData = nullptr;
    if (page)
      SetPage(std::move(page->text), page->status);
    else
      SetPage({}, E_FAIL);
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught taking a finished page.");
  }
  return E_UNEXPECTED;
}

HRESULT TamselProtocol::Abort(HRESULT reason, DWORD) {
  if (!sink_.p) return E_UNEXPECTED;
  sink_.p->ReportResult(reason, 0, nullptr);
  return S_OK;
}

HRESULT TamselProtocol::Terminate(DWORD) {
  try {
    // Later calls find a null sink and skip their notifications; the methods that report all test
    // for it.
    sink_.Release();
    url_.clear();
    page_.clear();
    // clear alone would keep the buffer allocated for as long as the host holds the object.
    page_.shrink_to_fit();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT TamselProtocol::Read(void* pv, ULONG cb, ULONG* read) {
  try {
    if (read) *read = 0;
    // Once the end has been reported, further calls just repeat S_FALSE, so the sink gets one
    // final result per request.
    if (done_) return S_FALSE;
    if (!request_.ready) return E_PENDING;
    if (!pv && cb) return E_INVALIDARG;
    if (cb) std::memset(pv, 0, cb);
    // The position is limited to the page's size because Terminate empties the page without
    // resetting it; the unsigned subtraction would otherwise wrap to a huge count.
    const size_t left = page_.size() - std::min<size_t>(readPosition_, page_.size());
    const ULONG n = static_cast<ULONG>(std::min<size_t>(cb, left));
    if (read) *read = n;
    if (n > 0) {
      // A page of 1000 bytes read 400 at a time gives 400, 400 and 200, with progress reports of
      // 40, 80 and 100. The call after that finds nothing left and ends the request below.
      std::memcpy(pv, page_.data() + readPosition_, n);
      readPosition_ += n;
      if (sink_.p)
        sink_.p->ReportData(BSCF_INTERMEDIATEDATANOTIFICATION,
                            static_cast<ULONG>(readPosition_ * 100.0 / page_.size()), 100);
      return S_OK;
    }
    // Set before the sink is told, so that a Read made from within these notifications does not
    // report the end again.
    done_ = true;
    if (sink_.p) {
      sink_.p->ReportData(BSCF_LASTDATANOTIFICATION, 100, 100);
      // This is where a failed build reaches the host as a status, after the text of its error
      // page has been read.
      sink_.p->ReportResult(pageStatus_, 0, nullptr);
    }
    return S_FALSE;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT TamselProtocol::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER*) {
  const ULONG length = static_cast<ULONG>(page_.size());
  // A move from the current position matches neither test and starts from readPosition_ as it is.
  if (origin == STREAM_SEEK_SET) readPosition_ = 0;
  if (origin == STREAM_SEEK_END) readPosition_ = length;
  readPosition_ += static_cast<ULONG>(move.QuadPart);
  // Seeking past the end stops at the end: position 1200 in a page of 1000 bytes becomes 1000, and
  // the next Read finds nothing left.
  if (readPosition_ > length) readPosition_ = length;
  return S_OK;
}

HRESULT TamselProtocol::ParseUrl(LPCSTR, DWORD parseAction, DWORD, LPSTR result, DWORD cchResult,
                                 DWORD* pcchResult, DWORD) {
  try {
    if (parseAction == PARSE_FRIENDLY) return Answer(kFriendlyName, result, cchResult, pcchResult);
    if (parseAction == PARSE_SECURITY_URL || parseAction == PARSE_SECURITY_DOMAIN)
      return Answer(kSecurityAnswer, result, cchResult, pcchResult);
    // Tells the host to handle the remaining parse actions in its default way.
    return INET_E_DEFAULT_ACTION;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT TamselProtocol::CombineUrl(LPCSTR, LPCSTR relativeUrl, DWORD, LPSTR result, DWORD cchResult,
                                   DWORD* pcchResult, DWORD) {
  try {
    // The base URL is not used: the relative URL is returned unchanged, so links on the pages have
    // to be complete URLs.
    return Answer(relativeUrl ? relativeUrl : "", result, cchResult, pcchResult);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT TamselProtocol::QueryInfo(LPCSTR url, DWORD queryOption, DWORD, LPVOID buffer,
                                  DWORD cbBuffer, DWORD* pcbBuf, DWORD) {
  try {
    if (queryOption == QUERY_CONTENT_TYPE) {
      FacePtr<UrlArguments> pairs = ParseQuery(url ? url : "");
      const TamselRequestKeys keys = ReadRequestKeys(*pairs);
      // The diagnostics page is HTML even when the URL asks for XML, and an id overrides the
      // diagnostics key. This has to stay in step with Start and ServeRequest, or the type told
      // here would differ from the page served.
      const bool diagnostics = keys.diag && !keys.hasId;
      const char* type = keys.xml && !diagnostics ? "text/xml" : "text/html";
      return Answer(type, static_cast<LPSTR>(buffer), cbBuffer, pcbBuf);
    }
    DWORD value;
    switch (queryOption) {
      case QUERY_CAN_NAVIGATE:
      case QUERY_USES_NETWORK:
        value = 1;
        break;
      case QUERY_IS_INSTALLEDENTRY:
      case QUERY_IS_SECURE:
        value = 0;
        break;
      default:
        return INET_E_QUERYOPTION_UNKNOWN;
    }
    // The remaining options share one form of answer, a DWORD, so the buffer has to hold at least
    // that many bytes.
    if (!buffer || cbBuffer < sizeof value) return E_POINTER;
    std::memcpy(buffer, &value, sizeof value);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
