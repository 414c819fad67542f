// A protocol handler for the host's tests: the behaviours of test_protocol.h.
#include "platform/web/tests/test_protocol/test_protocol.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/module/class_factory.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/inproc_registration.h"
#include "platform/com/module/module_lock.h"
#include "platform/registry/registry.h"
#include "platform/web/request_initiator.h"
#include "platform/web/url_cache.h"
#include "platform/web/urlmon.h"

namespace {

// An in-process COM server whose class TestProtocol plays a protocol handler, the URL's host
// choosing how it behaves or fails. Start either ends early, starts a worker, or makes the page
// with PageFor and passes it to SetPage, which reports it to the sink. A worker's page travels
// through the sink's Switch and comes back in Continue, which also ends in SetPage. The host then
// pulls the bytes with Read, whose first empty read reports the end and the result. Counters
// shared by all objects record these events, and the exported functions create and register the
// class and hand out the counts.
constexpr DWORD kPageReady = 10327;

// Atomic because worker threads change some of them while the tests read. They belong to the
// library, not to an object, and nothing here resets them.
std::atomic<LONG> alive{0}, starts{0}, continues{0}, terminates{0}, aborts{0}, commands{0},
    workersRunning{0}, lateSwitchRefused{0};

std::string Host(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? url.find(':') + 1 : start + 3;
  size_t end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? end : end - start);
}

// Takes the first "name=" in the URL and the digits after it: "ms=20" gives 20. The fallback
// serves only when the name is absent; a name with no digits after it gives 0.
long QueryNumber(const std::string& url, const char* name, long fallback) {
  std::string key = std::string(name) + "=";
  size_t at = url.find(key);
  return at == std::string::npos ? fallback
                                 : std::strtol(url.c_str() + at + key.size(), nullptr, 10);
}

// Works from its arguments alone and touches no object, so both Start and the worker thread can
// call it.
std::string PageFor(const std::string& url, const std::string& host) {
  if (host == "size") return std::string(static_cast<size_t>(QueryNumber(url, "n", 1024)), 'x');
  if (host == "select")
    return "<html><head><title>Select page</title></head><body><p id=\"para\">Picked "
           "<b>words</b> here</p><p>Other text</p><script>window.onload = function() {"
           "var r = document.createRange(); r.selectNode(document.getElementById('para'));"
           "var s = getSelection(); s.removeAllRanges(); s.addRange(r); };</script></body></html>";
  if (host == "launch")
    return "<html><head><title>launch page</title></head><body><a id=\"go\" "
           "href=\"tamtest://sync?cmd=activate\">go</a><script>window.onload = function() {"
           "document.getElementById('go').click(); };</script></body></html>";
  if (host == "dialogs")
    return "<html><head><title>dialogs page</title></head><body><script>alert('hello');"
           "var answer = prompt('name?', 'x');"
           "document.title = (confirm('sure?') ? 'confirmed' : 'declined') + ' ' + answer;"
           "</script></body></html>";
  if (host == "popup")
    return "<html><head><title>popup page</title></head><body style=\"margin: 0\"><a id=\"w\" "
           "target=\"_blank\" href=\"http://127.0.0.1:9/elsewhere\" style=\"display: block; "
           "height: 400px\">w</a><script>window.onload = function() {"
           "document.getElementById('w').click(); window.open('tamtest://sync/?cmd=activate'); "
           "};</script></body></html>";
  if (host == "links") {
    // A command link over the whole page (its target from the query: "to=..."), no script.
    size_t at = url.find("to=");
    // Takes all the rest of the URL, so "to=" must come last in the query; in return the target
    // may carry a query of its own.
    std::string to = at == std::string::npos ? "tamtest://sync/?cmd=activate" : url.substr(at + 3);
    return "<html><head><title>links page</title></head><body style=\"margin: 0\"><a id=\"go\" "
           "href=\"" +
           to + "\" style=\"display: block; height: 400px\">go</a></body></html>";
  }
  if (host == "keys")
    return "<html><head><title>keys page</title></head><body><p>keys</p><script>"
           "document.onkeydown = function(e) { document.title += ' ' + e.key; };"
           "</script></body></html>";
  if (host == "edit")
    return "<html><head><title>edit page</title></head><body><p id=\"a\">alpha</p>"
           "<p id=\"b\">beta gamma</p></body></html>";
  if (host == "picture") {
    // The folder's file: URL comes in the query as "folder=file:///..." (the test's own).
    size_t at = url.find("folder=");
    std::string folder = at == std::string::npos ? "" : url.substr(at + 7);
    return "<html><head><title>picture page</title><link rel=\"stylesheet\" href=\"" + folder +
           "/look.css\"></head><body><img id=\"i\" src=\"" + folder +
           "/red.png\"><script>window.onload = function() { document.title = 'image ' +"
           " document.getElementById('i').naturalWidth + ' ' +"
           " getComputedStyle(document.body).color; };</script></body></html>";
  }
  // The endless loop is put off to a timer so that the script itself returns and the page can
  // finish loading.
  if (host == "spin")
    return "<html><head><title>spin page</title></head><body><script>"
           "setTimeout(function() { for (;;) {} }, 0);</script></body></html>";
  if (host == "red")
    return "<html><head><title>red page</title></head>"
           "<body style=\"margin: 0; background: #ff0000\"></body></html>";
  std::string title = IsCommandUrl(url) ? "Command page" : host + " page";
  return "<html><head><title>" + title + "</title></head><body><p id=\"value\">" + host +
         "-value</p></body></html>";
}

class TestProtocol final : public ComObject<IInternetProtocol> {
 public:
  TestProtocol() { ++alive; }
  ~TestProtocol() override { --alive; }

  HRESULT Start(LPCSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo, DWORD,
                ULONG_PTR) override {
    ++starts;
    url_ = url ? url : "";
    host_ = Host(url_);
    sink_ = sink;
    // This reference is held until Terminate gives it back.
    sink_->AddRef();
    BINDINFO info{};
    // The size must be set before the call: the host's sink answers E_INVALIDARG to a size of 8
    // and accepts 84.
    info.cbSize = 84;
    if (bindInfo) bindInfo->GetBindInfo(&bindFlags_, &info);
    if (host_ == "fail") return E_FAIL;
    // With no report made and ready_ still false, only the host's time limit ends this request.
    if (host_ == "hang") return S_OK;
    if (host_ == "refuse") {
      sink_->ReportResult(INET_E_DOWNLOAD_FAILURE, 0, nullptr);
      return S_OK;
    }
    if (host_ == "worker" || host_ == "faithful") {
      StartWorker();
      return S_OK;
    }
    SetPage(PageFor(url_, host_));
    if (host_ == "nested") {
      // As a handler that shows a dialog inside Start: the thread's loop runs meanwhile.
      QEventLoop loop;
      // SetPage has already reported the data, so the host gets a turn while Start is still on the
      // stack; the loop ends after 50 ms.
      QTimer::singleShot(50, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return S_OK;
  }

  // Receives what the worker gave to Switch and becomes the owner of the text, hence the delete[]
  // that matches the worker's new[]. cbData counts the closing zero: 6 means a page of 5
  // characters. Data with another state is left alone.
  HRESULT Continue(PROTOCOLDATA* data) override {
    ++continues;
    if (!data || data->dwState != kPageReady) return S_OK;
    char* text = static_cast<char*>(data->pData);
    SetPage(std::string(text, data->cbData ? data->cbData - 1 : 0));
    delete[] text;
    return S_OK;
  }

  HRESULT Abort(HRESULT, DWORD) override {
    ++aborts;
    return S_OK;
  }
  HRESULT Terminate(DWORD) override {
    ++terminates;
    if (sink_) sink_->Release();
    // With the pointer cleared, a later Read or SetPage makes no reports.
    sink_ = nullptr;
    return S_OK;
  }
  HRESULT Suspend() override { return S_OK; }
  HRESULT Resume() override { return S_OK; }

  // Copies the next piece and moves position_ on. A page of 300000 bytes read 4096 at a time takes
  // 73 full reads and one of 992; the read after that gets 0 bytes and S_FALSE. Before the page
  // exists the answer is E_PENDING.
  HRESULT Read(void* pv, ULONG cb, ULONG* read) override {
    if (!ready_) return E_PENDING;
    // Claims one byte more than asked for without writing to the buffer; the host is expected to
    // fail the request with E_UNEXPECTED.
    if (host_ == "overread") {
      *read = cb + 1;
      return S_OK;
    }
    ULONG n = static_cast<ULONG>(std::min<size_t>(cb, page_.size() - position_));
    std::memcpy(pv, page_.data() + position_, n);
    position_ += n;
    *read = n;
    if (n > 0) return S_OK;
    if (sink_ && !done_) {
      // Set before the reports, so that a Read made from inside them does not report the end
      // twice.
      done_ = true;
      sink_->ReportData(BSCF_LASTDATANOTIFICATION, 100, 100);
      // "errorpage": the page is the handler's error page, and the request fails.
      sink_->ReportResult(host_ == "errorpage" ? E_FAIL : S_OK, 0, nullptr);
    }
    return S_FALSE;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT LockRequest(DWORD) override { return S_OK; }
  HRESULT UnlockRequest() override { return S_OK; }

 private:
  // The order matters: the file is kept and ready_ set before ReportData, because the host may
  // call Read from within that report and must not get E_PENDING.
  void SetPage(std::string page) {
    page_ = std::move(page);
    if (IsCommandUrl(url_)) ++commands;
    if (bindFlags_ & BINDF_NEEDFILE) KeepFile();
    ready_ = true;
    if (!sink_) return;
    sink_->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, "text/html");
    sink_->ReportData(BSCF_FIRSTDATANOTIFICATION, 10, 100);
  }

  // Asks the cache for a file name, writes the page there and commits the entry; the name is
  // reported only after the commit succeeds. When a name, the file or the commit is refused, the
  // page is still served, just without a cache file.
  void KeepFile() {
    char name[kUrlCacheFileNameChars];
    if (!CreateUrlCacheEntryA(url_.c_str(), 0, "htm", name, 0)) return;
    FILE* file = std::fopen(name, "wb");
    if (!file) return;
    std::fwrite(page_.data(), 1, page_.size(), file);
    std::fclose(file);
    FILETIME now{};
    if (CommitUrlCacheEntryA(url_.c_str(), name, now, now, NORMAL_CACHE_ENTRY, nullptr, 0, "htm",
                             nullptr))
      sink_->ReportProgress(BINDSTATUS_CACHEFILENAMEAVAILABLE, name);
  }

  // The worker makes the page after the delay and hands it over with Switch. "worker" holds the
  // object for its run; "faithful" holds only the sink and reads the object's URL when it wakes.
  void StartWorker() {
    const bool holdsObject = host_ == "worker";
    const long delayMs = QueryNumber(url_, "ms", 0);
    IInternetProtocolSink* sink = sink_;
    // The worker's own reference keeps the sink alive for the late Switch even if Terminate has
    // released sink_ by then.
    sink->AddRef();
    if (holdsObject) AddRef();
    // Raised before the thread starts, so a test cannot see 0 while a worker is still about to
    // run.
    ++workersRunning;
    std::thread([this, sink, holdsObject, delayMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      std::string page = PageFor(url_, host_);
      char* copy = new char[page.size() + 1];
      std::memcpy(copy, page.c_str(), page.size() + 1);
      PROTOCOLDATA data{0, kPageReady, copy, static_cast<ULONG>(page.size() + 1)};
      // Once Switch succeeds, the text belongs to Continue; after a failure nobody else will free
      // it, so the worker does.
      if (FAILED(sink->Switch(&data))) {
        ++lateSwitchRefused;
        delete[] copy;
      }
      if (holdsObject) Release();
      sink->Release();
      // Lowered last: a count of 0 means that the workers have also given up their references.
      --workersRunning;
    }).detach();
  }

  std::string url_;
  std::string host_;
  IInternetProtocolSink* sink_ = nullptr;
  DWORD bindFlags_ = 0;
  std::string page_;
  size_t position_ = 0;
  bool ready_ = false;
  bool done_ = false;
};

// "Apartment" has COM call the object on the thread of the apartment it was made in, which is why
// the worker goes through Switch instead of calling SetPage itself.
const InprocClass kClass = {CLSID_TestProtocol, "Tamsel test protocol handler", "Apartment",
                            nullptr};

std::string HandlerKey() { return std::string("PROTOCOLS\\Handler\\") + kTestScheme; }

}  // namespace

TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (clsid == CLSID_TestProtocol) return ClassFactory<TestProtocol>::GetClassObject(riid, ppv);
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

TAMSEL_EXPORT HRESULT DllCanUnloadNow() { return ModuleCanUnloadNow(); }

// Registers the class first, then the scheme's key, whose CLSID value leads from "tamtest" URLs to
// that class.
TAMSEL_EXPORT HRESULT DllRegisterServer() {
  HRESULT hr = RegisterInprocClass(kClass);
  if (FAILED(hr)) return hr;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, HandlerKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  std::string clsid = GuidToString(CLSID_TestProtocol);
  LONG rc = RegSetValueEx(key, "CLSID", 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid.c_str()),
                          static_cast<DWORD>(clsid.size() + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

TAMSEL_EXPORT HRESULT DllUnregisterServer() {
  // The scheme's key goes first, so that it does not point to a class already removed.
  SHDeleteKey(HKEY_CLASSES_ROOT, HandlerKey().c_str());
  return UnregisterInprocClass(kClass);
}

// The values must stand in the field order of TestProtocolCounts. Each is read on its own, so
// while workers run they need not belong to one moment.
TAMSEL_EXPORT void ReadTestProtocolCounts(TestProtocolCounts* counts) {
  *counts = {alive,  starts,   continues,      terminates,
             aborts, commands, workersRunning, lateSwitchRefused};
}
