// Pluggable protocols: what a handler of a URL scheme implements and what its host offers it.
//
// A handler is an in-process class registered for its scheme under
// HKEY_CLASSES_ROOT\PROTOCOLS\Handler\<scheme> (value "CLSID", the class id in braced form). The
// protocol host (platform/web/protocol_request.h) makes one protocol object per request and
// drives it on the thread that made it:
//   Start(url, sink, bind info) -> [Switch from any thread -> Continue on the object's thread]
//   -> ReportData -> Read until S_FALSE -> ReportResult -> Terminate -> Release.
// Every method of the sink but Switch is called on the object's thread; Switch may be called from
// any thread, and the host answers it with Continue on the object's thread. Strings are UTF-8.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

// What a handler hands from a worker thread to its object's thread through Switch. pData belongs
// to the handler; its Continue takes it back.
struct PROTOCOLDATA {
  DWORD grfFlags;
  DWORD dwState;
  LPVOID pData;
  ULONG cbData;
};

// What the host says about a request. A handler sets cbSize (to the size it knows, at least
// sizeof(BINDINFO)) before it asks; the host fills the rest.
struct BINDINFO {
  ULONG cbSize;
  LPSTR szExtraInfo;
  DWORD dwBindVerb;  // BINDVERB_GET
  LPSTR szCustomVerb;
  DWORD dwCodePage;
  DWORD dwOptions;
};
// Handlers written for the original record size (84 bytes) ask with that size.
static_assert(sizeof(BINDINFO) <= 84);

constexpr DWORD BINDVERB_GET = 0;

// Bind flags (GetBindInfo's grfBINDF).
constexpr DWORD BINDF_ASYNCHRONOUS = 0x1;
constexpr DWORD BINDF_NEEDFILE = 0x40;

// Bind strings (GetBindString).
constexpr ULONG BINDSTRING_URL = 14;
// The origin of the page that asked for the URL ("scheme://host[:port]", "null" for an opaque
// origin); the empty text when the program asked (for one of its own commands when the kind says
// "program").
constexpr ULONG BINDSTRING_INITIATOR = 0x10000;
// How the URL was asked for: "program" (a top-level navigation the program started from one of its
// own commands), "click" (a top-level navigation a user's click on the initiator's page started)
// or "page" (anything else); platform/web/request_initiator.h.
constexpr ULONG BINDSTRING_REQUEST_KIND = 0x10001;

// ReportData's flags.
constexpr DWORD BSCF_FIRSTDATANOTIFICATION = 0x1;
constexpr DWORD BSCF_INTERMEDIATEDATANOTIFICATION = 0x2;
constexpr DWORD BSCF_LASTDATANOTIFICATION = 0x4;
constexpr DWORD BSCF_DATAFULLYAVAILABLE = 0x8;

// ReportProgress's status codes that the host reads.
constexpr ULONG BINDSTATUS_MIMETYPEAVAILABLE = 13;
constexpr ULONG BINDSTATUS_CACHEFILENAMEAVAILABLE = 14;
constexpr ULONG BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE = 22;

// IInternetProtocolInfo's parse actions and query options.
constexpr DWORD PARSE_CANONICALIZE = 1;
constexpr DWORD PARSE_FRIENDLY = 2;
constexpr DWORD PARSE_SECURITY_URL = 3;
constexpr DWORD PARSE_SECURITY_DOMAIN = 17;
constexpr DWORD QUERY_CONTENT_TYPE = 4;
constexpr DWORD QUERY_CAN_NAVIGATE = 7;
constexpr DWORD QUERY_USES_NETWORK = 8;
constexpr DWORD QUERY_IS_INSTALLEDENTRY = 10;
constexpr DWORD QUERY_IS_SECURE = 13;

struct IInternetProtocolSink : IUnknown {
  // Asks for Continue(data) on the protocol object's thread; callable from any thread. The
  // record is copied; what pData points to stays the handler's.
  virtual HRESULT Switch(PROTOCOLDATA* data) = 0;
  // A status: the MIME type (BINDSTATUS_MIMETYPEAVAILABLE, _VERIFIEDMIMETYPEAVAILABLE) or the
  // cache file's full name (BINDSTATUS_CACHEFILENAMEAVAILABLE).
  virtual HRESULT ReportProgress(ULONG statusCode, LPCSTR statusText) = 0;
  // Data can be read (BSCF_* flags); the host calls Read until it answers S_FALSE or E_PENDING.
  virtual HRESULT ReportData(DWORD grfBSCF, ULONG progress, ULONG progressMax) = 0;
  // The request ended with this status.
  virtual HRESULT ReportResult(HRESULT result, DWORD error, LPCSTR resultText) = 0;
};
TAMSEL_INTERFACE(IInternetProtocolSink, "{79EAC9E5-BAF9-11CE-8C82-00AA004BA90B}")

struct IInternetBindInfo : IUnknown {
  // Fills *grfBINDF and the record (see BINDINFO).
  virtual HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* bindInfo) = 0;
  // Up to `count` strings of the kind into strings[] (task-allocated; the caller frees them),
  // *fetched how many. E_INVALIDARG for a kind the host does not know.
  virtual HRESULT GetBindString(ULONG stringType, LPSTR* strings, ULONG count, ULONG* fetched) = 0;
};
TAMSEL_INTERFACE(IInternetBindInfo, "{79EAC9E1-BAF9-11CE-8C82-00AA004BA90B}")

struct IInternetProtocolRoot : IUnknown {
  virtual HRESULT Start(LPCSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo,
                        DWORD grfPI, ULONG_PTR reserved) = 0;
  virtual HRESULT Continue(PROTOCOLDATA* data) = 0;
  virtual HRESULT Abort(HRESULT reason, DWORD options) = 0;
  virtual HRESULT Terminate(DWORD options) = 0;
  virtual HRESULT Suspend() = 0;
  virtual HRESULT Resume() = 0;
};
TAMSEL_INTERFACE(IInternetProtocolRoot, "{79EAC9E3-BAF9-11CE-8C82-00AA004BA90B}")

struct IInternetProtocol : IInternetProtocolRoot {
  // Up to cb bytes into pv, *read how many: S_OK (more may follow), S_FALSE (the end),
  // E_PENDING (more after the next ReportData).
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* read) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  virtual HRESULT LockRequest(DWORD options) = 0;
  virtual HRESULT UnlockRequest() = 0;
};
TAMSEL_INTERFACE(IInternetProtocol, "{79EAC9E4-BAF9-11CE-8C82-00AA004BA90B}")

struct IInternetProtocolInfo : IUnknown {
  virtual HRESULT ParseUrl(LPCSTR url, DWORD parseAction, DWORD flags, LPSTR result,
                           DWORD cchResult, DWORD* pcchResult, DWORD reserved) = 0;
  virtual HRESULT CombineUrl(LPCSTR baseUrl, LPCSTR relativeUrl, DWORD combineFlags, LPSTR result,
                             DWORD cchResult, DWORD* pcchResult, DWORD reserved) = 0;
  virtual HRESULT CompareUrl(LPCSTR url1, LPCSTR url2, DWORD compareFlags) = 0;
  virtual HRESULT QueryInfo(LPCSTR url, DWORD queryOption, DWORD queryFlags, LPVOID buffer,
                            DWORD cbBuffer, DWORD* pcbBuf, DWORD reserved) = 0;
};
TAMSEL_INTERFACE(IInternetProtocolInfo, "{79EAC9EC-BAF9-11CE-8C82-00AA004BA90B}")
