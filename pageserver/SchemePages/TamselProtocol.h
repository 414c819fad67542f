// TamselProtocol: the protocol object of one tamsel: request (class {43E1C8D8-3B62-4060-8287-
// 492E82C814AE}, can be aggregated). Start reads the request's query (the URL grammar), runs its
// commands, and serves its page: the diagnostics, no-database and error pages are built inside
// Start; category, object and XML pages on a worker thread of their own, which hands the finished
// text back through Switch (state 10327) and Continue. Read hands out the page; the cache file is
// written when the host asked for one.
//
// The worker holds a reference on the object (so the object, its request and the module stay
// while it runs) and on the sink, and always switches back: a build that fails gives the error
// page (for XML the empty page), and the request ends with E_FAIL instead of S_OK. A failed page
// is not kept in the URL cache. Command URLs (cmd=activate/print/explore/email, ClearIntroHelp,
// ChangeIntroHelp) run only for the program's own command or a user's click on a tamsel: page (the
// initiator and the kind of request the host passes); for anything else Start refuses them with
// E_ACCESSDENIED.
#pragma once

#include <string>

#include "Common/COM/Interface.h"
#include "pageserver/SchemePages/CacheFile.h"
#include "pageserver/SchemePages/PageRequest.h"
#include "platform/com/module/com_object.h"
#include "platform/com/stream.h"
#include "platform/web/urlmon.h"

inline constexpr CLSID CLSID_TamselProtocol = MakeGuid("{43E1C8D8-3B62-4060-8287-492E82C814AE}");

// The switch state of a finished page; the switch's data is a FinishedPage, which Continue takes
// over and frees.
inline constexpr DWORD kPageReadyState = 10327;
struct FinishedPage {
  std::string text;
  HRESULT status = E_FAIL;  // the request's result once the page is read
};
// The size of the bind information record the handler asks with.
inline constexpr ULONG kBindInfoSize = 84;

class TamselProtocol final : public Aggregatable<IInternetProtocol, IInternetProtocolInfo> {
 public:
  explicit TamselProtocol(IUnknown* outer);

  // IInternetProtocol
  HRESULT Start(LPCSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo, DWORD grfPI,
                ULONG_PTR reserved) override;
  HRESULT Continue(PROTOCOLDATA* data) override;
  HRESULT Abort(HRESULT reason, DWORD options) override;
  HRESULT Terminate(DWORD options) override;
  HRESULT Suspend() override { return S_OK; }
  HRESULT Resume() override { return S_OK; }
  HRESULT Read(void* pv, ULONG cb, ULONG* read) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
  HRESULT LockRequest(DWORD) override { return S_OK; }
  HRESULT UnlockRequest() override { return S_OK; }

  // IInternetProtocolInfo. ParseUrl and CombineUrl write their answer into `result` when it holds
  // the answer with its terminator (cchResult characters) and set *pcchResult to that size in
  // both cases; a buffer too small gives E_POINTER and leaves it untouched. QueryInfo likewise
  // for QUERY_CONTENT_TYPE (cbBuffer bytes); the yes/no options write a 32-bit value into a buffer
  // of at least 4 bytes (E_POINTER otherwise).
  HRESULT ParseUrl(LPCSTR url, DWORD parseAction, DWORD flags, LPSTR result, DWORD cchResult,
                   DWORD* pcchResult, DWORD reserved) override;
  HRESULT CombineUrl(LPCSTR baseUrl, LPCSTR relativeUrl, DWORD combineFlags, LPSTR result,
                     DWORD cchResult, DWORD* pcchResult, DWORD reserved) override;
  HRESULT CompareUrl(LPCSTR, LPCSTR, DWORD) override { return S_OK; }
  HRESULT QueryInfo(LPCSTR url, DWORD queryOption, DWORD queryFlags, LPVOID buffer, DWORD cbBuffer,
                    DWORD* pcbBuf, DWORD reserved) override;

 private:
  ~TamselProtocol() override = default;

  // Whether the initiator the host gives may ask for the URL (no bind information: the program).
  bool MayRun(IInternetBindInfo* bindInfo) const;
  void ServeRequest(GUID id);
  // Takes the page as the text to read, with the result the request ends with, and tells the
  // sink.
  void SetPage(std::string text, HRESULT status = S_OK);
  void StartWorker();
  void ReportMimeType();

  Interface<IInternetProtocolSink> sink_;
  BINDINFO bindInfo_{};
  DWORD bindFlags_ = 0;
  std::string url_;
  std::string page_;
  HRESULT pageStatus_ = S_OK;
  ULONG readPosition_ = 0;
  bool done_ = false;
  bool xmlPage_ = false;  // the page served is XML (a worker's page of an XML request)
  PageRequest request_;
  CacheFile cacheFile_;
  FacePtr<UrlArguments> introHelp_;  // the query, while the request is served
};
