/*
 * Runs a COM local server around one server object from start to exit. Startup publishes two class
 * objects, and only if neither is already taken by another server, and a database exists, is the
 * server object started. The message loop then serves calls, with commits and worker thread counts
 * fitted in between messages and in idle time. Shutdown runs in reverse: scheduled handlers are
 * stopped while messages are still dispatched, then the class objects are revoked and the server
 * object stopped. The session set factory is a process-wide singleton that borrows a pointer to
 * the server object.
 */
#include "curator/server/CuratorApp.h"

#include <strings.h>

#include <utility>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/COM/ClassRegistration.h"
#include "Common/ReportMacros.h"
#include "curator/SessionSetFactory.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/exception.h"
#include "platform/base/threads.h"

CuratorApp::CuratorApp(std::vector<std::string> args)
    : COMServerApp("Curator"), args_(std::move(args)) {
  curator::SessionSetFactory::Instance().Attach(&curator_);
}

CuratorApp::~CuratorApp() {
  // The singleton outlives this object, so its pointer is cleared before the member it refers to
  // is destroyed.
  curator::SessionSetFactory::Instance().Attach(nullptr);
  ReleaseThreadManager();
}

bool CuratorApp::StartedByRuntime(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // A lone "/" is too short to be a switch and is skipped. "-embedding" matches, as case is
    // ignored, but "--Embedding" does not, because only one leading character is stripped.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) continue;
    const char* name = arg.c_str() + 1;
    if (strcasecmp(name, "Embedding") == 0 || strcasecmp(name, "Automation") == 0) return true;
  }
  return false;
}

BOOL CuratorApp::InitInstance() {
  if (!COMServerApp::InitInstance()) return FALSE;
  HRESULT hr = CoCreateInstance(CLSID_WorkerRoster, nullptr, CLSCTX_INPROC_SERVER,
                                IID_OF(IWorkerRoster), reinterpret_cast<void**>(&roster_));
  // A missing thread manager does not fail the start: roster_ stays null, and both the idle count
  // and the holding back of a quit are then skipped.
  if (FAILED(hr) || !roster_) {
    roster_ = nullptr;
    REPORT_HRESULT(hr);
  } else {
    roster_->Activate();
  }
  if (!StartedByRuntime(args_)) RegisterClasses();
  return TRUE;
}

int CuratorApp::ExitInstance() {
  // A start that failed half-way leaves the server object running: it is stopped while the
  // runtime is still up.
  if (curator_.Started()) RevokeFactories();
  ReleaseThreadManager();
  return COMServerApp::ExitInstance();
}

void CuratorApp::ReleaseThreadManager() {
  // The pointer is cleared as it is released, so the calls from the pump, the exit and the
  // destructor give back the single reference only once.
  if (roster_) std::exchange(roster_, nullptr)->Release();
}

void CuratorApp::RegisterFactories() {
  // The class objects are published first: while another server of the user publishes them, this
  // one must not open the same database. No call is served before the loop runs, so the server
  // object is still started before its first client.
  HRESULT hr = CoRegisterClassObject(
      CLSID_CuratorSessionSet, static_cast<IClassFactory*>(&curator::SessionSetFactory::Instance()),
      CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &sessionSetCookie_);
  if (FAILED(hr)) REPORT_HRESULT(hr);
  HRESULT own = CoRegisterClassObject(CLSID_Curator, &factory_, CLSCTX_LOCAL_SERVER,
                                      REGCLS_MULTIPLEUSE, factory_.Cookie());
  if (FAILED(own)) REPORT_HRESULT(own);
  // One class already published elsewhere is enough to withdraw both. Other registration errors
  // are only reported, and the start goes on.
  if (hr == CO_E_OBJISREG || own == CO_E_OBJISREG) {
    REPORT_FAILURE("Another Curator of this user is running; this one leaves the database alone.");
    secondServer_ = true;
    if (sessionSetCookie_) CoRevokeClassObject(std::exchange(sessionSetCookie_, 0));
    factory_.Revoke();
    return;
  }
  if (DatabaseAvailable()) {
    KeepDatabasePrivate();
    curator_.Start();
  }
}

void CuratorApp::StopServer() {
  StopScheduledHandlers();
  COMServerApp::StopServer();
}

void CuratorApp::StopScheduledHandlers() {
  // Dispatching messages below can lead back into this function; the flag, which is never reset,
  // makes such a nested call return at once.
  if (!curator_.HasScheduler() || stoppingHandlers_) return;
  stoppingHandlers_ = true;
  KillShutdownTimer();
  curator_.StopScheduler();
  CallerThreadHolder& threads = CallerThreadHolder::Instance();
  threads.StopThreads();
  auto drain = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit is posted again for the main loop, which would otherwise never see it, and the
        // wait ends early.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      DispatchMessage(&msg);
    }
    return true;
  };
  // The unsigned difference survives the tick counter's wrap: from 4294967290 to 10 counts as 16
  // ms.
  for (const DWORD start = GetTickCount(); GetTickCount() - start < kHandlerStopMs; Sleep(10)) {
    if (!drain()) break;
    LONG left = 0;
    threads.GetNumThreads(&left);
    if (left <= 0) break;
  }
  // Takes in what arrived between the last drain and the count that ended the loop.
  drain();
}

void CuratorApp::RevokeFactories() {
  try {
    factory_.Revoke();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught revoking the Curator factory.");
  }
  auto& sessionSets = curator::SessionSetFactory::Instance();
  CoDisconnectObject(static_cast<IClassFactory*>(&sessionSets), 0);
  if (sessionSetCookie_) CoRevokeClassObject(std::exchange(sessionSetCookie_, 0));
  // A server object started on a database that went away meanwhile is stopped all the same.
  if ((DatabaseAvailable() && !secondServer_) || curator_.Started()) {
    try {
      curator_.Stop();
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught shutting Curator down.");
    }
  }
}

void CuratorApp::RegisterClasses() {
  try {
    const struct {
      const CLSID& clsid;
      const char* progID;
    } classes[] = {{CLSID_Curator, "Pellin.Curator"},
                   {CLSID_CuratorSessionSet, "Pellin.CuratorSessionSet"}};
    for (const auto& c : classes) {
      ClassRegistration registration(c.clsid, KEY_ALL_ACCESS);
      registration.RegisterProgID(c.progID);
      registration.RegisterServer(ClassRegistration::kLocalServer, 0);
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught while registering the factories.");
  }
}

BOOL CuratorApp::OnIdle(LONG count) {
  // With the last count at 50000, tick 60000 is still too early and 60001 passes.
  if (roster_ && GetTickCount() - lastThreadCount_ > kThreadCountIntervalMs) {
    try {
      LONG threads = 0;
      roster_->GetTotalThreads(&threads);
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught pruning threads.");
    }
    // Set after a failure too, so a failing count is not retried on each idle turn.
    lastThreadCount_ = GetTickCount();
  }
  curator_.CommitIfDue();
  return COMServerApp::OnIdle(count);
}

BOOL CuratorApp::PumpMessage() {
  // Between two calls: a server kept busy still takes its commit points.
  curator_.CommitIfOverdue();
  bool repost = false;
  int quitCode = 0;
  MSG quit{};
  // The quit is only looked at here; with no threads left it stays queued for the base's pump
  // below.
  if (roster_ && PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) &&
      quit.message == WM_QUIT) {
    try {
      LONG threads = 0;
      roster_->GetTotalThreads(&threads);
      if (threads <= 0) {
        ReleaseThreadManager();
        CoFreeUnusedLibraries();
      } else {
        // Held back while worker threads run: the loop keeps turning, telling them to stop.
        repost = true;
        PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        quitCode = static_cast<int>(quit.wParam);
        // With the quit removed the queue may be empty, so this message keeps the base's pump from
        // blocking.
        PostThreadMessage(GetCurrentThreadId(), WM_APP, 0, 0);
        roster_->StopThreads();
        Sleep(0);
      }
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
      roster_ = nullptr;
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught waiting for thread termination.");
      roster_ = nullptr;
    }
  }
  BOOL result = COMServerApp::PumpMessage();
  // Posted only after the base has pumped, so this turn does not see it. A quit with code 3 and
  // two threads running comes back with code 3 next turn, when the threads are counted again.
  if (repost) PostQuitMessage(quitCode);
  return result;
}
