#include "store/PelItem/CuratorHandler.h"

#include <utility>

#include "Common/COM/ClassRegistration.h"
#include "Common/COM/FaceQI.h"
#include "Common/ReportMacros.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"
#include "platform/com/module/inproc_registration.h"

namespace {

// Every server context but the in-process handler: this handler itself.
constexpr DWORD kServerContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

}  // namespace

CuratorHandler::CuratorHandler() {
  FaceQI<ICurator> made;
  made.Create(CLSID_Curator, kServerContext);
  server_.p = std::exchange(made.p, nullptr);
}

CuratorHandler::~CuratorHandler() {
  if (ICuratorAdmin* admin = adminFace_.exchange(nullptr)) admin->Release();
  if (IObjectMaking* making = makingFace_.exchange(nullptr)) making->Release();
  server_.Release();
}

void* CuratorHandler::FindInterface(REFIID iid) {
  void* found = SingletonObject::FindInterface(iid);
  if (!found)
    REPORT_COM_FAILURE("CuratorHandler::QueryInterface: was queried for IID %s.",
                       GuidToString(iid).c_str());
  return found;
}

ICurator* CuratorHandler::ServerFor(const char* method) {
  if (!server_.p) REPORT_COM_FAILURE("CuratorHandler::%s: theCurator==NULL.", method);
  return server_.p;
}

HRESULT CuratorHandler::GetCategoryIDed(GUID id, ICategory** out) {
  ICurator* server = ServerFor("GetCategoryIDed");
  return server ? server->GetCategoryIDed(id, out) : E_FAIL;
}

HRESULT CuratorHandler::GetRootCategory(ICategory** out) {
  ICurator* server = ServerFor("GetRootCategory");
  return server ? server->GetRootCategory(out) : E_FAIL;
}

HRESULT CuratorHandler::MakeAggregatable(IUnknown* outer, IUnknown** out) {
  ICurator* server = ServerFor("MakeAggregatable");
  return server ? server->MakeAggregatable(outer, out) : E_FAIL;
}

HRESULT CuratorHandler::CreateBaseCategory(GUID id, ICategory** out) {
  ICurator* server = ServerFor("CreateBaseCategory");
  return server ? server->CreateBaseCategory(id, out) : E_FAIL;
}

template <class I>
I* CuratorHandler::ServerFace(std::atomic<I*>& face) {
  I* kept = face.load();
  if (!kept && server_.p) {
    // The threads of the multithreaded apartment share the handler: the first face kept wins.
    FaceQI<I> asked(server_.p);
    if (asked.p) {
      I* expected = nullptr;
      if (face.compare_exchange_strong(expected, asked.p)) asked.p = nullptr;  // kept
      kept = face.load();
    }
  }
  return kept;
}

HRESULT CuratorHandler::ForceShutdown() {
  ICuratorAdmin* admin = ServerFace(adminFace_);
  if (!admin) {
    REPORT_COM_FAILURE("CuratorHandler::ForceShutdown: adminFace==NULL.");
    return E_FAIL;
  }
  return admin->ForceShutdown();
}

HRESULT CuratorHandler::MakeObjects(const char* request, char** record) {
  if (record) *record = nullptr;
  if (!ServerFor("MakeObjects")) return E_FAIL;
  IObjectMaking* making = ServerFace(makingFace_);
  return making ? making->MakeObjects(request, record) : E_NOTIMPL;
}

void RegisterCuratorHandler() {
  ClassRegistration registration(CLSID_Curator, KEY_ALL_ACCESS);
  RegistryKey handler;
  handler.Create(registration.ClassKey(), "InprocHandler32", KEY_ALL_ACCESS);
  handler.SetString(nullptr, ThisModulePath());
}
