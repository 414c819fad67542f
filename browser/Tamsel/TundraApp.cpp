/*
 * Starts, runs and ends the browser program. InitInstance brings up COM and opens the session;
 * only on success does StartRunning add the thread roster, the dialog manager, the frame and the
 * class factory, in that order. PumpMessage puts a quit back in the queue while holdBack_ wants it
 * to wait. ExitInstance also runs after a failed start, so it tests for what was really made.
 */
#include "browser/Tamsel/TundraApp.h"

#include "Common/COM/UrlHandler.h"
#include "Common/ClientExceptions.h"
#include "Common/ErrorAndMessage.h"
#include "Common/ReportMacros.h"
#include "Common/UI/DialogUser.h"
#include "browser/Tamsel/ArkBrowser.h"
#include "browser/Tamsel/BrowserIds.h"
#include "browser/Tamsel/BrowserMessageFilter.h"
#include "browser/Tamsel/MainFrame.h"
#include "browser/TreePane/BrowserDialogs.h"
#include "platform/base/exception.h"
#include "platform/base/messagebox.h"
#include "platform/base/threads.h"
#include "platform/com/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_api.h"

namespace {

constexpr char kManagersFailed[] =
    "Unable to start internal managers.\nPlease try again, and use the Setup utility\nto repair "
    "the installation, if necessary.";

}  // namespace

BOOL (*TundraApp::loadFrameForTesting)(MainFrame& frame, DWORD style) = nullptr;

TundraApp::TundraApp() = default;

TundraApp::~TundraApp() {
  holdBack_.Release();
  if (dialogManager_) std::exchange(dialogManager_, nullptr)->Release();
}

BOOL TundraApp::InitInstance() {
  if (!InitInstanceWithTranslator()) return FALSE;
  if (FAILED(CoInitialize(nullptr))) return FALSE;
  comInitialized_ = true;
  IMessageFilter* filter = new BrowserMessageFilter;
  filter->AddRef();
  IMessageFilter* previous = nullptr;
  // Registration takes its own reference to the filter, so the local one is given up below; the
  // earlier filter comes back as a reference the caller must release.
  CoRegisterMessageFilter(filter, &previous);
  filter->Release();
  if (previous) previous->Release();

  switch (OpenSession()) {
    case Road::Success:
      // When StartRunning fails, COM is left up, since the roster and the session may still hold
      // objects; ExitInstance releases them and then ends COM.
      return StartRunning();
    case Road::DatabaseNeeded:
      ShowDatabaseNeeded();
      break;
    case Road::Refused:
      break;
    case Road::Failure:
      ShowStartupFailure();
      break;
  }
  UninitializeCom();
  return FALSE;
}

TundraApp::Road TundraApp::OpenSession() {
  try {
    session_.StartSession(0, kClientName);
    return Road::Success;
  } catch (const DBCreateCancelledException&) {
    return Road::DatabaseNeeded;
  } catch (const NoDatabaseInFolderError& e) {
    // Nothing was started on the folder. The notice that a database is needed would promise a
    // creation window at the next start, which this record does not lead to.
    MessageBox(nullptr, e.Text().c_str(), "Tamsel", MB_OK | MB_ICONEXCLAMATION);
    return Road::Refused;
  } catch (const NoCuratorError&) {
    return Road::Failure;
  } catch (const CuratorFaceException&) {
    REPORT_FAILURE("Failed to create the database.");
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught starting a Curator session.");
  }
  return Road::Failure;
}

BOOL TundraApp::StartRunning() {
  try {
    IWorkerRoster* roster = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_WorkerRoster, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_OF(IWorkerRoster), reinterpret_cast<void**>(&roster));
    // The browser also runs without a roster; HoldQuit then never holds a quit.
    if (FAILED(hr) || !roster) {
      REPORT_HRESULT(hr);
    } else {
      roster->Activate();
      holdBack_.Attach(roster);
      roster->Release();
    }
    dialogManager_ = DialogUser::Make();
    dialogManager_->Register();

    frame_ = std::make_unique<MainFrame>();
    const BOOL loaded = loadFrameForTesting ? loadFrameForTesting(*frame_, WS_OVERLAPPEDWINDOW)
                                            : frame_->LoadFrame(WS_OVERLAPPEDWINDOW);
    if (!loaded || !frame_->Handle()) {
      frame_.reset();
      REPORT_FAILURE("The browser's main window could not be made.");
      MessageBox(nullptr, kManagersFailed, "Tamsel", MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    // theFrame is set only once the window exists, and the factory is registered after that, so a
    // client's call finds a frame.
    theFrame = frame_.get();
    ShowWindow(frame_->Handle(), frame_->ShowState());
    UpdateWindow(frame_->Handle());

    factory_ = new BrowserFactory;
    // A failed registration is not fatal: the browser runs on, but other programs cannot reach it
    // through the class.
    if (const HRESULT registered = factory_->Register(); FAILED(registered)) {
      REPORT_HRESULT(registered);
      std::exchange(factory_, nullptr)->Discard();
    }
    return TRUE;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught starting workerRoster and dialogManager.");
  }
  MessageBox(nullptr, kManagersFailed, "Tamsel", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

void TundraApp::ShowDatabaseNeeded() {
  DatabaseNeededDialog notice;
  if (notice.DoModal(nullptr) == IDOK) UrlHandler(kProductSite).Launch();
}

void TundraApp::ShowStartupFailure() {
  const std::string message = LoadStringText(BrowserModule(), IDS_STARTUP_FAILURE);
  const std::string site = LoadStringText(BrowserModule(), IDS_MAKER_SITE);
  ErrorAndMessage::Show(message.c_str(), "Startup Failure", 0x4010, site.c_str());
}

void TundraApp::UninitializeCom() {
  if (!comInitialized_) return;
  comInitialized_ = false;
  CoUninitialize();
}

BOOL TundraApp::PumpMessage() {
  MSG quit{};
  bool held = false;
  int quitCode = 0;
  // The quit is only looked at here, not removed, so that one allowed through stays in the queue
  // for the base class. HoldQuit comes last because it tells the threads to stop, which must
  // happen only when a quit waits.
  if (holdBack_.HasRoster() && PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) &&
      quit.message == WM_QUIT && holdBack_.HoldQuit(GetTickCount())) {
    // Taken out while threads run; a timer wakes the loop to look again, so it sleeps meanwhile.
    PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    quitCode = static_cast<int>(quit.wParam);
    held = true;
    // The first call passes 0 and gets a new id; passing that id again replaces the timer instead
    // of adding another.
    holdTimer_ = SetTimer(nullptr, holdTimer_, QuitHoldBack::kPollMs, nullptr);
  }
  if (!held && !holdBack_.HasRoster() && holdTimer_) {
    KillTimer(nullptr, holdTimer_);
    holdTimer_ = 0;
  }
  const BOOL result = KivModule::PumpMessage();
  // Put back with its exit code once the base class has pumped, so the next turn looks again:
  // about every 50 ms when nothing else arrives, some 200 times before the limit of 10000 ms.
  if (held) PostQuitMessage(quitCode);
  return result;
}

BOOL TundraApp::OnIdle(LONG count) {
  holdBack_.Prune();
  return KivModule::OnIdle(count);
}

int TundraApp::ExitInstance() {
  try {
    if (dialogManager_) {
      dialogManager_->Unregister();
      std::exchange(dialogManager_, nullptr)->Release();
    }
    // The global is cleared first so that nothing reaches a half-destroyed frame through it. The
    // frame goes before the session, since destroying an open window stores its layout in the
    // database.
    theFrame = nullptr;
    frame_.reset();
    session_.curator.Release();
    session_.session.Release();
    if (factory_) {
      // The runtime's release at revocation frees the factory.
      std::exchange(factory_, nullptr)->Revoke();
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught stopping dialogManager, workerRoster, and "
        "theBrowserFactory.");
  }
  // The thread manager goes before the runtime does.
  holdBack_.Release();
  CoRegisterMessageFilter(nullptr, nullptr);
  // The flag makes this do nothing when InitInstance already ended COM after a session that did
  // not open.
  UninitializeCom();
  return KivModule::ExitInstance();
}
