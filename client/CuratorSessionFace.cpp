#include "client/CuratorSessionFace.h"

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "client/CuratorFace.h"
#include "client/StoreSteward.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"

namespace {

constexpr DWORD kSessionSetContext =
    CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

}  // namespace

void CuratorSessionFace::StartSession(LONG flags, const char* name) {
  if (!PrimaryDBRegExists() || !PrimaryDBExists()) CreateDatabase();

  FaceQI<ISessionSet> sessions;
  sessions.Create(CLSID_CuratorSessionSet, kSessionSetContext);
  if (sessions.IsEmpty()) throw NoCuratorError();

  session.Release();
  HRESULT hr = sessions->OpenSession(flags, &session.p);
  if (FAILED(hr)) {
    session.p = nullptr;
    REPORT_HRESULT(hr);
  } else if (session.p) {
    hr = session->SetName(name);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  }

  CuratorFace made;
  curator = made.curator;
}

void CuratorSessionFace::CreateDatabase() {
  {
    FaceQI<IStoreSteward> steward;
    steward.Create(CLSID_SimpleStoreSteward, CLSCTX_INPROC_SERVER);
    if (steward.IsEmpty()) throw NoStoreStewardError();
    HRESULT hr = steward->CreateWithDlg();
    if (FAILED(hr)) throw DBCreateFailedError();
    if (hr == S_FALSE) throw DBCreateCancelledException();
  }
  CoFreeUnusedLibraries();
}
