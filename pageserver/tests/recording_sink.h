// A protocol sink and bind information for driving the protocol object in the test's own process:
// it records what the object reports, keeps what worker threads switch back, and gives the bind
// flags, initiator and kind of request a test chooses.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "pageserver/SchemePages/TamselProtocol.h"
#include "platform/base/taskmem.h"
#include "platform/base/threads.h"
#include "platform/com/module/com_object.h"

namespace pageservertest {

class RecordingSink final : public ComObject<IInternetProtocolSink, IInternetBindInfo> {
 public:
  HRESULT Switch(PROTOCOLDATA* data) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (FAILED(switchAnswer)) return switchAnswer;
    switches_.push_back(*data);
    switched_.Set();
    return S_OK;
  }
  HRESULT ReportProgress(ULONG code, LPCSTR text) override {
    return Add("progress " + std::to_string(code) + " " + (text ? text : ""));
  }
  HRESULT ReportData(DWORD flags, ULONG progress, ULONG max) override {
    return Add("data " + std::to_string(flags) + " " + std::to_string(progress) + "/" +
               std::to_string(max));
  }
  HRESULT ReportResult(HRESULT result, DWORD, LPCSTR) override {
    return Add("result " + std::to_string(static_cast<DWORD>(result)));
  }
  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    if (!flags || !info || info->cbSize < sizeof(BINDINFO)) return E_INVALIDARG;
    *flags = bindFlags;
    return S_OK;
  }
  HRESULT GetBindString(ULONG type, LPSTR* strings, ULONG count, ULONG* fetched) override {
    if (!strings || count < 1 || !fetched) return E_INVALIDARG;
    if (type == BINDSTRING_INITIATOR)
      strings[0] = CoTaskStrDup(initiator.c_str());
    else if (type == BINDSTRING_REQUEST_KIND && !kind.empty())
      strings[0] = CoTaskStrDup(kind.c_str());
    else
      return E_INVALIDARG;
    *fetched = 1;
    return S_OK;
  }

  // Waits for the worker's switch; the record, or none (dwState 0) when none came in time.
  PROTOCOLDATA WaitForSwitch(DWORD ms = 30000) {
    switched_.Wait(ms);
    std::lock_guard<std::mutex> lock(mutex_);
    if (switches_.empty()) return PROTOCOLDATA{0, 0, nullptr, 0};
    PROTOCOLDATA data = switches_.front();
    switches_.pop_front();
    return data;
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  bool Has(const std::string& event) {
    for (const std::string& e : Events())
      if (e == event) return true;
    return false;
  }

  DWORD bindFlags = 0;
  std::string initiator;         // empty: the program
  std::string kind = "program";  // "program", "click", "page"; empty: none given
  HRESULT switchAnswer = S_OK;

 private:
  HRESULT Add(std::string event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
    return S_OK;
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::deque<PROTOCOLDATA> switches_;
  Event switched_;
};

// A new protocol object (not aggregated), one reference for the caller.
inline IInternetProtocol* NewProtocol() {
  auto* object = new TamselProtocol(nullptr);
  IInternetProtocol* protocol = nullptr;
  object->NonDelegatingUnknown()->QueryInterface(IID_OF(IInternetProtocol),
                                                 reinterpret_cast<void**>(&protocol));
  return protocol;
}

// Reads the page to its end (S_FALSE); what was read.
inline std::string ReadAll(IInternetProtocol* protocol, ULONG chunk = 1000) {
  std::string page;
  std::string buffer(chunk, '\0');
  for (int guard = 0; guard < 1000000; ++guard) {
    ULONG n = 0;
    HRESULT hr = protocol->Read(buffer.data(), chunk, &n);
    page.append(buffer.data(), n);
    if (hr != S_OK) break;
  }
  return page;
}

// Start with the sink as both sink and bind information.
inline HRESULT StartRequest(IInternetProtocol* protocol, RecordingSink* sink,
                            const std::string& url) {
  return protocol->Start(url.c_str(), sink, sink, 0, 0);
}

}  // namespace pageservertest
