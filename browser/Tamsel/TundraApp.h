// TundraApp: the browser program's application object. It starts COM and the message filter,
// opens the user's session with the database server (the database made first when there is none),
// creates the thread manager, registers the thread with the dialog registry, shows the main frame
// and registers the ArkBrowser class object; its loop holds the quit back while registered worker
// threads run; its exit undoes the start in reverse.
//
// Start-up has two failure roads, each with its own window: a database is needed (the user
// declined to create one) and the server cannot be reached.
#pragma once

#include <memory>

#include "Common/KivModule.h"
#include "browser/Tamsel/QuitHoldBack.h"
#include "client/CuratorSessionFace.h"

class ArkBrowserFactoryHolder;
class BrowserFactory;
class DialogUser;
class MainFrame;

class TundraApp final : public KivModule {
 public:
  // The client name of the browser's session.
  static constexpr const char kClientName[] = "Tamsel Browser";

  TundraApp();
  ~TundraApp() override;

  BOOL InitInstance() override;
  BOOL PumpMessage() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  MainFrame* Frame() const { return frame_.get(); }
  // A test seam: when set, the main frame is loaded through it instead of MainFrame::LoadFrame.
  static BOOL (*loadFrameForTesting)(MainFrame& frame, DWORD style);
  QuitHoldBack& HoldBack() { return holdBack_; }

 private:
  // Refused: the record names a folder that holds no database, which the user was told.
  enum class Road { Success, DatabaseNeeded, Refused, Failure };
  Road OpenSession();
  // Road S: the managers, the frame and the class object; FALSE after the message box when the
  // frame or the managers could not be made.
  BOOL StartRunning();
  void ShowDatabaseNeeded();
  void ShowStartupFailure();
  void UninitializeCom();

  QuitHoldBack holdBack_;
  DialogUser* dialogManager_ = nullptr;  // one reference
  CuratorSessionFace session_;
  std::unique_ptr<MainFrame> frame_;
  BrowserFactory* factory_ = nullptr;  // registered; the runtime holds it
  bool comInitialized_ = false;
  UINT_PTR holdTimer_ = 0;
};
