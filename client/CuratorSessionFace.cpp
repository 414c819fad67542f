/*
 * Takes a client from a possibly missing database to a named session and a server object.
 * StartSession settles the database first, then opens the session, and creates the server object
 * last.
 */
#include "client/CuratorSessionFace.h"

#include <string>
#include <utility>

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
  // A missing record or folder leads to the wizard, but an existing folder without a database is
  // refused, not filled.
  if (!PrimaryDBRegExists() || !PrimaryDBExists()) {
    CreateDatabase();
  } else if (std::string folder = PrimaryDBFolderWithoutDatabase(); !folder.empty()) {
    REPORT_FAILURE("The recorded database folder \"%s\" holds no database;  it is not opened.",
                   folder.c_str());
    throw NoDatabaseInFolderError(std::move(folder));
  }
  if (!OpenNamedSession(flags, name, &session)) throw NoCuratorError();
  CuratorFace made;
  curator = made.curator;
}

bool CuratorSessionFace::OpenNamedSession(LONG flags, const char* name, FaceQI<ISession>* out) {
  FaceQI<ISessionSet> sessions;
  sessions.Create(CLSID_CuratorSessionSet, kSessionSetContext);
  if (sessions.IsEmpty()) return false;

  out->Release();
  HRESULT hr = sessions->OpenSession(flags, &out->p);
  if (FAILED(hr)) {
    out->p = nullptr;
    REPORT_HRESULT(hr);
  } else if (out->p) {
    hr = (*out)->SetName(name);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  }
  // True even when OpenSession failed, so StartSession throws only for a missing session set and
  // may go on with an empty session.
  return true;
}

void CuratorSessionFace::CreateDatabase() {
  {
    FaceQI<IStoreSteward> steward;
    steward.Create(CLSID_SimpleStoreSteward, CLSCTX_INPROC_SERVER);
    if (steward.IsEmpty()) throw NoStoreStewardError();
    HRESULT hr = steward->CreateWithDlg();
    if (FAILED(hr)) throw DBCreateFailedError();
    // S_FALSE counts as success for FAILED, so cancelling needs its own test.
    if (hr == S_FALSE) throw DBCreateCancelledException();
  }
  // The inner scope has released the steward by now; while it was held, its library would still be
  // in use and could not be unloaded.
  CoFreeUnusedLibraries();
}
