// CuratorHandler: the server object's in-process handler. A client that creates the server object
// (CLSID_Curator) with a context that includes CLSCTX_INPROC_HANDLER gets this object, one per
// apartment of the calling thread (the threads of the multithreaded apartment share one). It holds
// that apartment's one connection to the real server object, made when the handler is made, and
// forwards ICurator, ICuratorAdmin and IObjectMaking to it.
//
// Without a server (it could not be reached when the handler was made) every call is reported
// and answers E_FAIL; the next handler made on the thread tries again. Every IID the handler does
// not answer is reported.
#pragma once

#include <atomic>

#include "Common/COM/Interface.h"
#include "Common/COM/SingletonFactory.h"
#include "curator/interfaces/Curator.h"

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

  // ICuratorAdmin: the server's, through its ICuratorAdmin (asked for on the first call).
  HRESULT ForceShutdown() override;

  // IObjectMaking: the server's, through its IObjectMaking (asked for on the first call);
  // E_NOTIMPL, without a report, for a server that does not answer it.
  HRESULT MakeObjects(const char* request, char** record) override;

 protected:
  ~CuratorHandler() override;
  void* FindInterface(REFIID iid) override;

 private:
  // The server, or NULL after a report naming the method.
  ICurator* ServerFor(const char* method);
  // The server's face I, asked for on first need and kept in `face`; NULL when it has none.
  template <class I>
  I* ServerFace(std::atomic<I*>& face);

  Interface<ICurator> server_;
  std::atomic<ICuratorAdmin*> adminFace_{nullptr};   // one reference once set
  std::atomic<IObjectMaking*> makingFace_{nullptr};  // one reference once set
};

// Writes HKEY_CLASSES_ROOT\CLSID\{CLSID_Curator}\InprocHandler32 = this library's full path.
// Throws RegKeyError.
void RegisterCuratorHandler();
