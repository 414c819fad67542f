/*
 * Finds out whether any client has a session open on the database server, tells the user which
 * programs are in the way, and stops the server. Connect stands before the questions about
 * sessions: it checks the folder, then creates the server object, which stays in curator for later
 * calls. ForceShutdown does not connect; it acts only on an object already held, so it has to
 * follow HasNoSessions or ReportInUse.
 */
#include "admin/shared/CuratorAdminFace.h"

#include <set>

#include "Common/COM/CoTaskString.h"
#include "Common/HtmlEscape.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "admin/shared/FolderChecks.h"
#include "admin/shared/HtmlMsgBoxWrapper.h"
#include "curator/interfaces/CuratorIds.h"

namespace {

// Every class context but the in-process handler: the running server, started when needed.
constexpr DWORD kServerContext = 0x17;

// Whether the record names a folder that is there now (asked afresh, never from a cache) and
// looks like a database: a server is never started on a folder of the user's, which it would
// write into.
bool DatabaseFolderThere() {
  try {
    if (!PrimaryDBPathExists()) return false;
    const std::string folder = PrimaryDBPath().Text();
    const std::string why = WhyNotADatabaseFolder(folder);
    if (why.empty()) return true;
    REPORT_FAILURE("No server is started for \"%s\": %s.", folder.c_str(), why.c_str());
  } catch (const CException& e) {
    // An exception during the check ends in false, so no server is started on a folder that could
    // not be judged.
    REPORT_EXCEPTION(e);
  }
  return false;
}

}  // namespace

bool CuratorAdminFace::Connect() {
  // A server already held is used again without another look at the folder.
  if (curator.p) return true;
  if (!DatabaseFolderThere()) return false;
  curator.Create(CLSID_Curator, kServerContext);
  return curator.p != nullptr;
}

FaceQI<ISessionEnum> CuratorAdminFace::ListSessions() {
  FaceQI<ISessionEnum> sessions;
  FaceQI<ISessionSet> set;
  set.Create(CLSID_CuratorSessionSet, kServerContext);
  if (set.IsEmpty()) return sessions;
  const HRESULT hr = set->ListSessions(&sessions.p);
  if (FAILED(hr) || !sessions.p) {
    // Cleared so that the pointer alone tells callers whether there is a list, whatever a failing
    // call left in it.
    sessions.p = nullptr;
    REPORT_HRESULT(FAILED(hr) ? hr : E_POINTER);
  }
  return sessions;
}

bool CuratorAdminFace::HasNoSessions() {
  // Asked apart from Connect, whose false can mean either no database or no server: here the first
  // must answer true and the second false.
  if (!DatabaseFolderThere()) return true;
  if (!Connect()) return false;
  FaceQI<ISessionEnum> sessions = ListSessions();
  // Only S_FALSE counts as no sessions. A failure code from HasMore, or a missing list, gives
  // false, so the caller does not take the database for free when the answer is unknown.
  return sessions.p && sessions->HasMore() == S_FALSE;
}

void CuratorAdminFace::ReportInUse(const std::string& action) {
  FaceQI<ISessionEnum> sessions;
  if (Connect()) sessions = ListSessions();
  std::string html;
  if (sessions.p) {
    html = "<p>The database is being used by:</p>\n<ul>";
    // A program that holds several sessions is named once.
    std::set<std::string> listed;
    // Here only S_OK goes on, so a failure code ends the loop and the notice shows the names
    // gathered so far.
    while (sessions->HasMore() == S_OK) {
      FaceQI<ISession> session;
      if (FAILED(sessions->GetNext(&session.p)) || !session.p) {
        session.p = nullptr;
        break;
      }
      CoTaskString name;
      if (SUCCEEDED(session->GetName(&name.taskMem))) name.AdoptTaskMem();
      if (listed.insert(name.text).second) html += "<li>" + EscapeHtmlText(name.text) + "</li>\n";
    }
    // Counts distinct names, not sessions: two sessions of one program give one list item and
    // "this application".
    const char* them = listed.size() > 1 ? "these applications" : "this application";
    const char* it = listed.size() > 1 ? "them" : "it";
    html += std::string("</ul>\n<p>You will not be able to ") + EscapeHtmlText(action) +
            " without closing " + them + ".  If you cannot find or close " + it +
            ", logging out or rebooting will force " + it + " to close.</p>";
  } else {
    html =
        "<p>The database is not accessible right now;  the manager has likely failed and may be "
        "improperly installed.</p>\n<p>Since you will not be able to " +
        EscapeHtmlText(action) +
        " without access, try logging out or rebooting before trying again.  If that fails, you "
        "can repair the installation with the Setup program or installation CD.</p>";
  }
  const std::string caption = "Unable to " + action + ".";
  HtmlMsgBoxWrapper::Show(html.c_str(), caption.c_str(), MB_ICONSTOP, "");
}

bool CuratorAdminFace::ForceShutdown() {
  if (!curator.p) return false;
  FaceQI<ICuratorAdmin> admin;
  HRESULT hr = curator->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin.p));
  if (FAILED(hr)) admin.p = nullptr;
  // When the interface was refused, hr still holds that failure, so the stop is skipped and the
  // lines below report the refusal and return false.
  if (admin.p) hr = admin->ForceShutdown();
  if (FAILED(hr)) REPORT_HRESULT(hr);
  // Let go after a failure as well, since the server may have ended all the same.
  curator.Release();
  return SUCCEEDED(hr);
}
