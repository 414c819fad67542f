#include "Tools/StorePanel/StoreActions.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Tools/StorePanel/StorePanelIds.h"
#include "Tools/shared/StewardAccess.h"
#include "client/CuratorSessionFace.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"
#include "platform/ui/resources.h"

namespace {

constexpr char kClientName[] = "Orvale Control Panel applet";

// The component runtime for the duration of one action; message 25 when it cannot be had.
class ActionRuntime {
 public:
  explicit ActionRuntime(HWND owner) : result_(CoInitialize(nullptr)) {
    if (FAILED(result_))
      ShowAppletMessage(owner, IDS_NO_COM, static_cast<unsigned long>(static_cast<DWORD>(result_)));
  }
  ~ActionRuntime() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  bool Ready() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

// The administration object; message 15 when it cannot be made.
Face<IStoreSteward> CreateSteward(HWND owner) {
  HRESULT hr = S_OK;
  Face<IStoreSteward> steward = CreateStoreSteward(&hr);
  if (steward.IsEmpty())
    ShowAppletMessage(owner, IDS_NO_ADMIN_OBJECT,
                      static_cast<unsigned long>(static_cast<DWORD>(hr)));
  return steward;
}

// Runs one of the steward's wizards; a failing result is reported, and `onFailure` (a string id,
// 0 for none) shown.
void RunSteward(HWND owner, HRESULT (IStoreSteward::*wizard)(), UINT onFailure,
                const char* activity) {
  try {
    Face<IStoreSteward> steward = CreateSteward(owner);
    if (steward.IsEmpty()) return;
    const HRESULT hr = (steward.p->*wizard)();
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      if (onFailure) ShowAppletMessage(owner, onFailure);
    }
  } catch (...) {
    ShowAppletMessage(owner, IDS_UNDESCRIBED_ERROR, activity);
  }
}

}  // namespace

void ShowAppletMessage(HWND owner, UINT stringId, ...) {
  const std::string format = LoadStringText(ThisModule(), stringId);
  char text[1024];
  va_list args;
  va_start(args, stringId);
  std::vsnprintf(text, sizeof text, format.c_str(), args);
  va_end(args);
  MessageBox(owner, text, LoadStringText(ThisModule(), IDS_APPLET_NAME).c_str(),
             MB_OK | MB_ICONEXCLAMATION);
}

void CreateOrDestroyDatabase(HWND owner) {
  ActionRuntime runtime(owner);
  if (!runtime.Ready()) return;
  if (PrimaryDBRegExists() || PrimaryDBExists()) {
    RunSteward(owner, &IStoreSteward::Destroy, IDS_DESTROY_RECORD_FAILED,
               "destroying the database");
    return;
  }
  try {
    CuratorSessionFace session;
    session.StartSession(0, kClientName);
    // The server commits what the creation made when its last session ends. Releases reach it
    // without an answer; a call made after the session's release is served after that commit, so
    // the refresh that follows counts the files it wrote.
    session.session.Release();
    if (session.curator.p) {
      FaceQI<ICategory> root;
      if (FAILED(session.curator->GetRootCategory(&root.p))) root.p = nullptr;
    }
  } catch (const CuratorFaceException&) {
    // The creation wizard has told the user.
  }
}

void BackUpDatabase(HWND owner) {
  ActionRuntime runtime(owner);
  if (runtime.Ready()) RunSteward(owner, &IStoreSteward::Backup, 0, "backing up the database");
}

void RestoreDatabase(HWND owner) {
  ActionRuntime runtime(owner);
  if (runtime.Ready()) RunSteward(owner, &IStoreSteward::Restore, 0, "restoring the database");
}
