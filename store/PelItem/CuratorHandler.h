// CuratorHandler: the server object's in-process handler. A client that creates the server object
// (CLSID_Curator) with a context that includes CLSCTX_INPROC_HANDLER gets this object, one per
// apartment of the calling thread (the threads of the multithreaded apartment share one). It holds
// that apartment's one connection to the real server object, made when the handler is made, and
// forwards ICurator, ICuratorAdmin and IObjectMaking to it.
//
// A call that finds the server gone (its process died, closed the connection or stopped) makes the
// handler connect again, starting a server as needed, open a session there, and make the call
// once more. Without a
// server (it could not be reached) every call is reported and answers E_FAIL; the handler tries
// to reach it again at most every few seconds, and the next handler made on the thread tries at
// once. Every IID the handler does not answer is reported.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "Common/COM/Face.h"
#include "Common/COM/FaceQI.h"
#include "Common/COM/Interface.h"
#include "Common/COM/SingletonFactory.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/Sessions.h"

class CuratorHandler final
    : public SingletonObject<CuratorHandler, ICurator, ICuratorAdmin, IObjectMaking> {
 public:
  // The handler's factory reports no lifetimes.
  static constexpr bool kSingletonFactoryReports = false;

  // Connects to the server object: CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER |
  // CLSCTX_REMOTE_SERVER, so that the request never comes back to a handler. A failure is
  // reported and leaves the handler without a server.
  CuratorHandler();

  // ICurator: the server's method with the same arguments, and its result.
  HRESULT GetCategoryIDed(GUID id, ICategory** out) override;
  HRESULT GetRootCategory(ICategory** out) override;
  HRESULT MakeAggregatable(IUnknown* outer, IUnknown** out) override;
  HRESULT CreateBaseCategory(GUID id, ICategory** out) override;

  // ICuratorAdmin: the server's, through its ICuratorAdmin (asked for on the first call). Neither
  // is made again on a server connected to anew: a commit point there says nothing of what the
  // lost server held.
  HRESULT ForceShutdown() override;
  HRESULT TakeCommitPoint() override;

  // IObjectMaking: the server's, through its IObjectMaking (asked for on the first call);
  // E_NOTIMPL, without a report, for a server that does not answer it.
  HRESULT MakeObjects(const char* request, char** record) override;

 protected:
  ~CuratorHandler() override;
  void* FindInterface(REFIID iid) override;

 private:
  // Connects to the server object (under lock_, or while nobody else can reach the handler).
  void Connect();
  // The server, or an empty face after a report naming the method. A handler without one tries
  // to reach it again, at most every few seconds.
  Face<ICurator> ServerFor(const char* method);
  // The server `gone` was found gone: the handler connects again (unless another thread did
  // already); the server now, maybe none.
  Face<ICurator> ConnectAgain(ICurator* gone);
  // Makes the call on the server; a call that finds the server gone is made once more on a
  // server connected again.
  HRESULT Forward(const char* method, const std::function<HRESULT(ICurator*)>& call);
  // The server connected to now, without trying to reach one.
  Face<ICurator> CurrentServer();
  // The server's face I, asked for on first need and kept in `face`; NULL when it has none.
  template <class I>
  I* ServerFace(std::atomic<I*>& face, ICurator* server);
  // The server's ICuratorAdmin, or NULL after a report naming the method.
  ICuratorAdmin* AdminFace(const char* method);

  std::mutex lock_;  // guards server_, session_ and lastAttempt_
  Interface<ICurator> server_;
  FaceQI<ISession> session_;  // opened on a server connected to again
  DWORD lastAttempt_ = 0;
  std::atomic<ICuratorAdmin*> adminFace_{nullptr};   // one reference once set
  std::atomic<IObjectMaking*> makingFace_{nullptr};  // one reference once set
};

// Writes HKEY_CLASSES_ROOT\CLSID\{CLSID_Curator}\InprocHandler32 = this library's full path.
// Throws RegKeyError.
void RegisterCuratorHandler();
