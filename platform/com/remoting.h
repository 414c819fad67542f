// Calls between apartments and processes: local-server class objects and the server process's
// lifetime, external connections, message filters, the global interface table, marshalling
// between threads and disconnecting objects. Implemented in libtamsel_com (platform/com/remote).
//
// A call through a proxy whose object is gone, whose process died or closed its connection, or
// which was disconnected with CoDisconnectObject answers RPC_E_DISCONNECTED; its out-parameters are
// NULL/zero.
//
// A process that stops answering counts as dead: every connection to another process is pinged
// when it has been quiet for a while (the peer's runtime answers from its connection's own
// thread, so a busy apartment does not matter), and a connection that receives nothing for 30 s
// is closed as if the peer had died: waiting calls answer RPC_E_DISCONNECTED, every reference the
// peer held on this process's objects is released, and the peer is not connected to again. The
// environment variable TAMSEL_PEER_SILENCE_MS (milliseconds, read once) sets another bound, for
// tests. A thread that registered class objects for other processes waits at most that bound for
// a reply from another process (unless CoSetThreadCallTimeout says otherwise), so that no client
// holds a server's thread for good.
//
// Activation of a local server (CoCreateInstance, CoGetClassObject) ends within 30 s, or within
// the calling thread's call timeout when that is shorter: the wait for another client's activation
// included.
#pragma once

#include "platform/com/com.h"
#include "platform/com/stream.h"

// CoRegisterClassObject flags.
constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

// Registers a class object of this process. With CLSCTX_LOCAL_SERVER other processes of the user
// reach it (the class's socket is published); the class object lives in the registering thread's
// apartment. *cookie receives the registration's cookie for CoRevokeClassObject. CO_E_OBJISREG
// when another running process of the user publishes the class already.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsctx, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
// The class object that a running process of the user publishes for the class now, as riid (a
// proxy). Starts nothing, whatever the registry names: REGDB_E_CLASSNOTREG when no process serves
// the class.
HRESULT CoGetRunningClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// The server process's reference count. When CoReleaseServerProcess brings it to zero the
// process's class objects are suspended: activations from then on start a new server (this one
// answers them CO_E_SERVER_STOPPING). Both return the new count.
ULONG CoAddRefServerProcess();
ULONG CoReleaseServerProcess();

// External connections: an object that answers IExternalConnection hears of every strong
// reference that another apartment or process gains (AddConnection) or gives up
// (ReleaseConnection), on the object's own apartment.
constexpr DWORD EXTCONN_STRONG = 0x0001;
constexpr DWORD EXTCONN_WEAK = 0x0002;
constexpr DWORD EXTCONN_CALLABLE = 0x0004;

struct IExternalConnection : IUnknown {
  virtual DWORD AddConnection(DWORD extconn, DWORD reserved) = 0;
  virtual DWORD ReleaseConnection(DWORD extconn, DWORD reserved, BOOL lastReleaseCloses) = 0;
};
TAMSEL_INTERFACE(IExternalConnection, "{00000019-0000-0000-C000-000000000046}")

// Message filters: a single-threaded apartment's filter decides which incoming calls are served
// and what happens to other messages while the thread waits for a reply.
using HTASK = DWORD;  // the process id of the peer

struct INTERFACEINFO {
  IUnknown* pUnk;
  IID iid;
  WORD wMethod;
};
using LPINTERFACEINFO = INTERFACEINFO*;

constexpr DWORD CALLTYPE_TOPLEVEL = 1;
constexpr DWORD CALLTYPE_NESTED = 2;
constexpr DWORD CALLTYPE_ASYNC = 3;
constexpr DWORD CALLTYPE_TOPLEVEL_CALLPENDING = 4;
constexpr DWORD CALLTYPE_ASYNC_CALLPENDING = 5;

constexpr DWORD SERVERCALL_ISHANDLED = 0;
constexpr DWORD SERVERCALL_REJECTED = 1;
constexpr DWORD SERVERCALL_RETRYLATER = 2;

constexpr DWORD PENDINGTYPE_TOPLEVEL = 1;
constexpr DWORD PENDINGTYPE_NESTED = 2;

constexpr DWORD PENDINGMSG_CANCELCALL = 0;
constexpr DWORD PENDINGMSG_WAITNOPROCESS = 1;
constexpr DWORD PENDINGMSG_WAITDEFPROCESS = 2;

struct IMessageFilter : IUnknown {
  // An incoming call for this apartment: SERVERCALL_ISHANDLED serves it; REJECTED or RETRYLATER
  // send it back to the caller, whose own filter's RetryRejectedCall decides.
  virtual DWORD HandleInComingCall(DWORD callType, HTASK callerTask, DWORD tickCount,
                                   LPINTERFACEINFO interfaceInfo) = 0;
  // A call of this apartment was rejected: -1 (0xFFFFFFFF) gives up (the call answers
  // RPC_E_CALL_REJECTED), 0..99 retries at once, 100 or more retries after that many ms.
  virtual DWORD RetryRejectedCall(HTASK calleeTask, DWORD tickCount, DWORD rejectType) = 0;
  // Messages other than incoming calls arrived while this thread waits for a reply:
  // WAITDEFPROCESS dispatches them, WAITNOPROCESS leaves them queued, CANCELCALL gives the call up
  // (it answers RPC_E_CALL_CANCELED).
  virtual DWORD MessagePending(HTASK calleeTask, DWORD tickCount, DWORD pendingType) = 0;
};
TAMSEL_INTERFACE(IMessageFilter, "{00000016-0000-0000-C000-000000000046}")

// Installs the calling single-threaded apartment's filter (NULL removes it); *previous (when not
// NULL) receives the filter it replaces, with a reference. CO_E_NOT_SUPPORTED in the multithreaded
// apartment.
HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous);

// The process's global interface table: an interface registered by its apartment can be fetched
// from any apartment of the process (as a proxy where the apartment differs).
struct IGlobalInterfaceTable : IUnknown {
  virtual HRESULT RegisterInterfaceInGlobal(IUnknown* unk, REFIID riid, DWORD* cookie) = 0;
  virtual HRESULT RevokeInterfaceFromGlobal(DWORD cookie) = 0;
  virtual HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID riid, void** ppv) = 0;
};
TAMSEL_INTERFACE(IGlobalInterfaceTable, "{00000146-0000-0000-C000-000000000046}")

// CoCreateInstance of this class (CLSCTX_INPROC_SERVER) gives the process's one table.
inline constexpr CLSID CLSID_StdGlobalInterfaceTable =
    MakeGuid("{00000323-0000-0000-C000-000000000046}");

// Marshals unk as riid into a new stream for one unmarshalling in another apartment of this
// process. The unmarshalling never waits for the marshalling thread.
HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* unk, IStream** stream);
// Unmarshals and releases the stream; *ppv is NULL on failure.
HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID riid, void** ppv);

// Marshalling into any stream: the stream receives an object reference that one
// CoUnmarshalInterface (in any apartment of this process, or another process of the user) turns
// into the object or a proxy; CoReleaseMarshalData gives up a reference that is never unmarshalled.
constexpr DWORD MSHCTX_LOCAL = 0;
constexpr DWORD MSHCTX_INPROC = 3;
constexpr DWORD MSHLFLAGS_NORMAL = 0;
HRESULT CoMarshalInterface(IStream* stream, REFIID riid, IUnknown* unk, DWORD destContext,
                           void* reserved, DWORD flags);
HRESULT CoUnmarshalInterface(IStream* stream, REFIID riid, void** ppv);
HRESULT CoReleaseMarshalData(IStream* stream);

// Drops every reference other apartments and processes hold on obj now: its stubs are released
// and later calls through their proxies answer RPC_E_DISCONNECTED.
HRESULT CoDisconnectObject(IUnknown* obj, DWORD reserved);

// The longest the calling thread waits for the reply to a call it makes through a proxy into
// another apartment or process (milliseconds; 0, the default, waits as long as the peer lives),
// and for an activation of a local server.
// A call that is not answered in time answers RPC_E_TIMEOUT with NULL/zero out-parameters; the
// call may still run in the callee, and its late reply is dropped. Returns the previous setting.
DWORD CoSetThreadCallTimeout(DWORD milliseconds);
DWORD CoGetThreadCallTimeout();
