/*
 * Drives the search dialog from the start button to the saved category. Start copies the options
 * into a fresh job and hands it to a detached worker; a timer then calls Poll until the job's done
 * flag is up, and Finish fills a temporary category and shows it in the result view. Stop only
 * raises a flag, so a stopped search ends along the same path. Save copies the result list into a
 * lasting category. The dialog and the worker share nothing but the job and the marshaled result
 * list, and windows are touched only on the dialog's thread.
 */
#include "search/Scout/SearchFace.h"

#include <cstdio>
#include <thread>

#include "Common/COM/guid.h"
#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/ReportMacros.h"
#include "Common/UI/WindowPlacement.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "platform/base/messagebox.h"
#include "platform/com/messages.h"
#include "platform/com/module/module_lock.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"
#include "search/Scout/ResultCategory.h"
#include "search/Scout/ScoutIds.h"
#include "search/Scout/ScoutResources.h"
#include "search/Scout/SearchEngineAlpha.h"
#include "store/interfaces/PelItem.h"

using namespace scout;

// Watches one control's focus for the dialog, before the control handles it.
class SearchFace::FocusForwarder final : public WindowSubclass {
 public:
  FocusForwarder(SearchFace* face, HWND control) : face_(face), control_(control) {
    // A null control_ means there is nothing to undo, so the destructor skips a control that was
    // never subclassed or is already gone.
    if (!SubclassWindow(control, this)) control_ = nullptr;
  }
  ~FocusForwarder() override {
    if (control_) UnsubclassWindow(control_, this);
  }
  BOOL SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) override {
    if (message == WM_SETFOCUS) face_->FocusGained();
    // For WM_KILLFOCUS, wParam is the window receiving the focus, null when there is none.
    if (message == WM_KILLFOCUS) face_->FocusLost(reinterpret_cast<HWND>(wParam));
    return FALSE;
  }
  void WindowGone(HWND) override { control_ = nullptr; }

 private:
  SearchFace* face_;
  HWND control_;
};

SearchFace::SearchFace()
    : Dialog(&SearchDialogTemplate()), dialogRep_(this), addResults_(AddResults) {}

SearchFace::~SearchFace() {
  // Destroying the window here lets the WM_DESTROY handling run while this class and its members
  // are still whole.
  DestroyWindow();
  forwarders_.clear();
}

// One table serves both directions: UpdateData(TRUE) reads the controls into the members,
// UpdateData(FALSE) writes them back.
void SearchFace::DoDataExchange(DataExchange& dx) {
  dx.Check(kNamesCheck, namesAndDescriptions_);
  dx.Check(kCategoryNamesCheck, categoryNames_);
  dx.Check(kContentCheck, content_);
  dx.Text(kSearchText, searchText_);
  dx.Text(kSaveName, saveName_);
}

BOOL SearchFace::OnInitDialog() {
  const BOOL focus = Dialog::OnInitDialog();
  progress_ = GetDlgItem(kProgress);
  if (progress_) {
    ::SendMessage(progress_, PBM_SETRANGE, 0, MAKELPARAM(0, 50));
    ::SendMessage(progress_, PBM_SETPOS, 0, 0);
    ::SendMessage(progress_, PBM_SETSTEP, 5, 0);
    ShowWindow(progress_, SW_HIDE);
  }
  for (int id : {kNamesCheck, kCategoryNamesCheck, kContentCheck, kSearchText, kStartButton,
                 kSaveButton, kSaveName})
    if (HWND control = GetDlgItem(id))
      forwarders_.push_back(std::make_unique<FocusForwarder>(this, control));
  return focus;
}

LRESULT SearchFace::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The base builds the dialog first; passing on its -1 makes the window's creation fail
      // before a view exists.
      if (Dialog::WindowProc(message, wParam, lParam) == -1) return -1;
      RECT client{0, 0, 0, 0};
      GetClientRect(Handle(), &client);
      view_.Create(Handle(), RECT{0, kResultTop, client.right, client.bottom - 120},
                   static_cast<UINT>(nextChildId_++), WS_CHILD | WS_VISIBLE);
      dialogRep_.RegisterWithMgr();
      return 0;
    }
    case WM_SIZE: {
      Dialog::WindowProc(message, wParam, lParam);
      const RECT old = GetWindowRectInParent(view_.Handle());
      // Left and top stay, and the other two edges follow the client area: with the top at 110, a
      // 640 by 400 client gives {0, 110, 640, 400}.
      MoveWindowIfChanged(view_.Handle(), old,
                          RECT{old.left, old.top, LOWORD(lParam), HIWORD(lParam)});
      return 0;
    }
    case WM_TIMER:
      if (wParam == kDoneTimer) Poll();
      break;
    case WM_DESTROY:
      Dialog::WindowProc(message, wParam, lParam);
      if (timer_) KillTimer(Handle(), kDoneTimer);
      timer_ = false;
      // A search under way ends alone: the worker holds the job too.
      if (job_) job_->stop = 1;
      // The temporary category lives no longer than the dialog's window, so unsaved results go
      // with it.
      ForgetTemporaryCategory();
      dialogRep_.UnregisterFromMgr();
      return 0;
    default:
      break;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

BOOL SearchFace::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED && id == static_cast<UINT>(kStartButton)) {
    StartOrStop();
    return TRUE;
  }
  if (code == BN_CLICKED && id == static_cast<UINT>(kSaveButton)) {
    Save();
    return TRUE;
  }
  return Dialog::OnCmdMsg(id, code);
}

void SearchFace::StartOrStop() {
  // searching_ stays true until Finish, so a click while the button says it is stopping merely
  // raises the flag again and cannot start a second search.
  if (searching_)
    Stop();
  else
    Start();
}

void SearchFace::EnableSave(bool enable) {
  EnableWindow(GetDlgItem(kSaveButton), enable ? TRUE : FALSE);
  EnableWindow(GetDlgItem(kSaveName), enable ? TRUE : FALSE);
}

void SearchFace::Start() {
  try {
    // A record naming a folder of the user's: there is nothing to search, and the user is told.
    if (const std::string folder = FolderWithoutDatabaseToTell(); !folder.empty()) {
      MessageBox(Handle(), NoDatabaseInFolderText(folder).c_str(), kBoxCaption,
                 MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // The fields are read once, here. The job gets its own copies, and Finish later builds its
    // names from the same searchText_.
    UpdateData(TRUE);
    EnableSave(false);
    results_.Release();
    results_.p = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
    job_ = std::make_shared<SearchJob>();
    job_->Reset();
    job_->namesAndDescriptions = namesAndDescriptions_ == BST_CHECKED ? 1 : 0;
    job_->categoryNames = categoryNames_ == BST_CHECKED ? 1 : 0;
    job_->content = content_ == BST_CHECKED ? 1 : 0;
    // The worker runs in another apartment, so the list must be marshaled to it; the dialog keeps
    // its own pointer for Finish and Save.
    if (results_.p) job_->MarshalResultList(results_.p);
    job_->words = MakeSearchWords(searchText_);
    // This is GUID_NULL until a first search has made the temporary category.
    job_->excluded = temporaryId_;
    searching_ = true;
    // The worker keeps the library loaded while it runs; it sees the stop flag and ends alone.
    ModuleLock();
    // The lambda holds its own reference to the job, which therefore outlives the dialog if the
    // window closes during a search. The module lock is taken before the thread exists, leaving no
    // moment in which the library could be unloaded ahead of it.
    std::thread([job = job_] {
      SearchThreadProc(job);
      ModuleUnlock();
    }).detach();
    SetTimer(Handle(), kDoneTimer, kDonePollMs, nullptr);
    timer_ = true;
    SetDlgItemText(Handle(), kStartButton, kStopText);
    if (progress_) {
      ::SendMessage(progress_, PBM_SETPOS, 0, 0);
      ShowWindow(progress_, SW_SHOW);
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Starting the search.");
  }
}

void SearchFace::Stop() {
  // The timer keeps running: Poll still has to see the done flag before the partial results are
  // shown.
  if (job_) job_->stop = 1;
  SetDlgItemText(Handle(), kStartButton, kStoppingText);
}

void SearchFace::Poll() {
  if (job_ && job_->done) {
    // The timer ends before Finish so that no further tick can enter it a second time.
    KillTimer(Handle(), kDoneTimer);
    timer_ = false;
    Finish();
    return;
  }
  if (!progress_) return;
  // The bar shows activity, not progress. At 50 it drops to 0 and steps at once to 5, so a sweep
  // takes ten polls, about a second.
  if (::SendMessage(progress_, PBM_GETPOS, 0, 0) == 50) ::SendMessage(progress_, PBM_SETPOS, 0, 0);
  ::SendMessage(progress_, PBM_STEPIT, 0, 0);
  UpdateWindow(progress_);
}

bool SearchFace::PrepareTemporaryCategory() {
  // The category is made by the first search and reused by later ones, which empty it first. The
  // new category's id is read back because GUID_NULL was passed for it.
  if (temporary_.IsEmpty()) {
    temporary_ = PelServices().CreateCategory(GUID_NULL, ArkID_RemovedItems, saveName_.c_str());
    if (temporary_.IsEmpty()) return false;
    temporary_->GetID(&temporaryId_);
  } else {
    EmptyResultCategory(temporary_.p, temporaryId_);
  }
  char name[1024];
  // A long search text is cut to fit: the fixed part takes 29 characters and the terminator one,
  // leaving room for 994 bytes.
  std::snprintf(name, sizeof name, kTemporaryNameFormat, searchText_.c_str());
  temporary_->SetName(name);
  return true;
}

void SearchFace::Finish() {
  SetDlgItemText(Handle(), kStartButton, kStartText);
  if (progress_) ShowWindow(progress_, SW_HIDE);
  // This is cleared before the steps that may throw, so the button can start a new search even if
  // showing the results fails.
  searching_ = false;
  saveName_ = kSaveNamePrefix + searchText_;
  try {
    if (PrepareTemporaryCategory()) {
      try {
        // The inner catch keeps a partly filled category on display: ShowCategory runs whether or
        // not every result could be added.
        addResults_(temporary_.p, results_.p);
      } catch (...) {
        REPORT_CAUGHT(
            "An undescribed exception was caught Adding results to saved search category..");
      }
      view_.ShowCategory(temporaryId_);
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Showing the search results.");
  }
  UpdateData(FALSE);
  LONG length = 0;
  // Start disabled saving, and it stays so when the list is missing, unreadable or empty.
  if (results_.p && SUCCEEDED(results_->GetLength(&length)) && length > 0) EnableSave(true);
}

void SearchFace::Save() {
  try {
    // The name is read back because the user may have edited the one that Finish proposed.
    UpdateData(TRUE);
    if (saveName_.empty()) {
      MessageBox(Handle(), kNoSaveName, kBoxCaption, MB_OK | MB_ICONINFORMATION);
      return;
    }
    Interface<ICategory> saved =
        PelServices().CreateCategory(GUID_NULL, ArkID_SavedSearches, saveName_.c_str());
    if (saved.IsEmpty()) return;
    saved->SetName(saveName_.c_str());
    // The flag tells a complete copy from an interrupted one. After a failure the save controls
    // stay enabled, and the new category is left in place.
    bool added = false;
    try {
      addResults_(saved.p, results_.p);
      added = true;
    } catch (...) {
      REPORT_CAUGHT(
          "An undescribed exception was caught Adding results to saved search category..");
    }
    if (!added) {
      MessageBox(Handle(), kSaveFailed, kBoxCaption, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    MessageBox(Handle(), kSaved, kBoxCaption, MB_OK);
    EnableSave(false);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Creating category from search results..");
  }
}

void SearchFace::ForgetTemporaryCategory() {
  if (temporary_.IsEmpty()) return;
  try {
    // Emptying comes before the unlinking, so items that need keeping are rescued while the
    // category is still linked. Exceptions are swallowed because the window is going away, and the
    // pointer and id are reset in either case.
    EmptyResultCategory(temporary_.p, temporaryId_);
    Interface<ICategory> removed = PelServices().GetCategory(ArkID_RemovedItems);
    if (!removed.IsEmpty()) removed->ForgetSubcat(temporaryId_);
  } catch (...) {
  }
  temporary_.Release();
  temporaryId_ = GUID_NULL;
}

void SearchFace::FocusGained() {
  // Moving between two controls of the dialog reports a gain again without a loss in between.
  focus_ = true;
  if (focusReport_) focusReport_(true);
}

void SearchFace::FocusLost(HWND to) {
  // Focus passing to the dialog or one of its children, as when tabbing from the search text to
  // the start button, is no loss. A null target counts as one.
  if (to && (to == Handle() || ::IsChild(Handle(), to))) return;
  focus_ = false;
  if (focusReport_) focusReport_(false);
}
