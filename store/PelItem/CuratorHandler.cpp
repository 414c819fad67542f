#include "store/PelItem/CuratorHandler.h"

#include <utility>

#include "Common/COM/ClassRegistration.h"
#include "Common/COM/FaceQI.h"
#include "Common/COM/ServerGone.h"
#include "Common/ReportMacros.h"
#include "client/CuratorSessionFace.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/module/inproc_registration.h"

namespace {

// Every server context but the in-process handler: this handler itself.
constexpr DWORD kServerContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

}  // namespace

namespace {

// A handler without a server tries to reach one again at the earliest this long after the last
// attempt.
constexpr DWORD kConnectRetryMs = 1000;
// The name of the session a handler opens on a server it connected to again.
constexpr char kSessionName[] = "Tamsel client, connected again";

}  // namespace

CuratorHandler::CuratorHandler() { Connect(); }

CuratorHandler::~CuratorHandler() {
  if (ICuratorAdmin* admin = adminFace_.exchange(nullptr)) admin->Release();
  if (IObjectMaking* making = makingFace_.exchange(nullptr)) making->Release();
  server_.Release();
  session_.Release();
}

void CuratorHandler::Connect() {
  FaceQI<ICurator> made;
  made.Create(CLSID_Curator, kServerContext);
  server_.p = std::exchange(made.p, nullptr);
  lastAttempt_ = GetTickCount();
}

void* CuratorHandler::FindInterface(REFIID iid) {
  void* found = SingletonObject::FindInterface(iid);
  if (!found)
    REPORT_COM_FAILURE("CuratorHandler::QueryInterface: was queried for IID %s.",
                       GuidToString(iid).c_str());
  return found;
}

Face<ICurator> CuratorHandler::ServerFor(const char* method) {
  std::lock_guard<std::mutex> lock(lock_);
  if (!server_.p && GetTickCount() - lastAttempt_ >= kConnectRetryMs) Connect();
  if (!server_.p) REPORT_COM_FAILURE("CuratorHandler::%s: theCurator==NULL.", method);
  return Face<ICurator>(server_.p);
}

Face<ICurator> CuratorHandler::ConnectAgain(ICurator* gone) {
  std::lock_guard<std::mutex> lock(lock_);
  // Another thread of the apartment may have connected again already.
  if (server_.p == gone) {
    REPORT_FAILURE("CuratorHandler: the server was found gone; connecting again.");
    server_.Release();
    if (ICuratorAdmin* admin = adminFace_.exchange(nullptr)) admin->Release();
    if (IObjectMaking* making = makingFace_.exchange(nullptr)) making->Release();
    Connect();
    // A session on the new server, as every client keeps one: the server starts its scheduled
    // handlers (the category cache among them) with the first session.
    if (server_.p) CuratorSessionFace::OpenNamedSession(0, kSessionName, &session_);
  }
  return Face<ICurator>(server_.p);
}

HRESULT CuratorHandler::Forward(const char* method, const std::function<HRESULT(ICurator*)>& call) {
  Face<ICurator> server = ServerFor(method);
  if (!server.p) return E_FAIL;
  const HRESULT hr = call(server.p);
  if (!IsServerGone(hr)) return hr;
  // The server died, closed its connection or stopped: the call goes once more to a server
  // started anew.
  server = ConnectAgain(server.p);
  return server.p ? call(server.p) : hr;
}

HRESULT CuratorHandler::GetCategoryIDed(GUID id, ICategory** out) {
  return Forward("GetCategoryIDed",
                 [&](ICurator* server) { return server->GetCategoryIDed(id, out); });
}

HRESULT CuratorHandler::GetRootCategory(ICategory** out) {
  return Forward("GetRootCategory", [&](ICurator* server) { return server->GetRootCategory(out); });
}

HRESULT CuratorHandler::MakeAggregatable(IUnknown* outer, IUnknown** out) {
  return Forward("MakeAggregatable",
                 [&](ICurator* server) { return server->MakeAggregatable(outer, out); });
}

HRESULT CuratorHandler::CreateBaseCategory(GUID id, ICategory** out) {
  return Forward("CreateBaseCategory",
                 [&](ICurator* server) { return server->CreateBaseCategory(id, out); });
}

Face<ICurator> CuratorHandler::CurrentServer() {
  std::lock_guard<std::mutex> lock(lock_);
  return Face<ICurator>(server_.p);
}

template <class I>
I* CuratorHandler::ServerFace(std::atomic<I*>& face, ICurator* server) {
  I* kept = face.load();
  if (!kept && server) {
    // The threads of the multithreaded apartment share the handler: the first face kept wins.
    FaceQI<I> asked(server);
    if (asked.p) {
      I* expected = nullptr;
      if (face.compare_exchange_strong(expected, asked.p)) asked.p = nullptr;  // kept
      kept = face.load();
    }
  }
  return kept;
}

ICuratorAdmin* CuratorHandler::AdminFace(const char* method) {
  ICuratorAdmin* admin = ServerFace(adminFace_, CurrentServer().p);
  if (!admin) REPORT_COM_FAILURE("CuratorHandler::%s: adminFace==NULL.", method);
  return admin;
}

HRESULT CuratorHandler::ForceShutdown() {
  ICuratorAdmin* admin = AdminFace("ForceShutdown");
  return admin ? admin->ForceShutdown() : E_FAIL;
}

HRESULT CuratorHandler::TakeCommitPoint() {
  ICuratorAdmin* admin = AdminFace("TakeCommitPoint");
  return admin ? admin->TakeCommitPoint() : E_FAIL;
}

HRESULT CuratorHandler::MakeObjects(const char* request, char** record) {
  if (record) *record = nullptr;
  Face<ICurator> server = ServerFor("MakeObjects");
  if (!server.p) return E_FAIL;
  IObjectMaking* making = ServerFace(makingFace_, server.p);
  if (!making) return E_NOTIMPL;
  const HRESULT hr = making->MakeObjects(request, record);
  if (!IsServerGone(hr)) return hr;
  // As Forward: once more on a server started anew (what the lost one made is found by path).
  server = ConnectAgain(server.p);
  making = ServerFace(makingFace_, server.p);
  return making ? making->MakeObjects(request, record) : hr;
}

void RegisterCuratorHandler() {
  ClassRegistration registration(CLSID_Curator, KEY_ALL_ACCESS);
  RegistryKey handler;
  handler.Create(registration.ClassKey(), "InprocHandler32", KEY_ALL_ACCESS);
  handler.SetString(nullptr, ThisModulePath());
}
