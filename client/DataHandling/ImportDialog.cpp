/*
 * Runs a progress window on the same thread as the import it reports on, so the import gives the
 * window its turns by calling Advance, which pumps the waiting messages. Button handlers run
 * inside that pump or inside the nested loop of a pause; Abort there only sets a flag, which the
 * pump turns into an exception once dispatching is over. A dispatched message can destroy the
 * dialog itself, so the pump and the pause hold a copy of the shared life flag and test it before
 * they touch a member again.
 */
#include "client/DataHandling/ImportDialog.h"

#include "Common/ClientExceptions.h"
#include "Common/HtmlEscape.h"
#include "Common/ReportMacros.h"
#include "client/DataHandling/ImportResources.h"
#include "client/PelServices.h"
#include "platform/com/appmodule.h"
#include "platform/com/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/window_api.h"

namespace {

// The class library's idle-kick message, which the pump takes without dispatching.
constexpr UINT kIdleKickMessage = 0x036A;
constexpr char kInitialPage[] =
    "<style> p {font: 10pt \"Trebuchet MS\"} </style><p>Validating existing objects and creating "
    "new objects for those not yet present.</p>";
constexpr char kPageStyle[] = "<style> p {font: 9pt \"Verdana\"} </style>";

}  // namespace

ImportDialog::ImportDialog()
    : Dialog(&ImportResources::Template(ImportResources::kImportDialog)),
      alive_(std::make_shared<bool>(true)) {}

// The life flag falls first, so that a pump or pause still on the stack sees through its own copy
// that the object is ending. The icons go after the window that shows them.
ImportDialog::~ImportDialog() {
  *alive_ = false;
  Close();
  if (errorIcon_) DestroyIcon(errorIcon_);
  if (secondIcon_) DestroyIcon(secondIcon_);
}

bool ImportDialog::Create(HWND parent) {
  try {
    if (HasWindow()) return false;
    // The loss of an earlier window must not end an import that uses the new one.
    lost_ = false;
    if (!errorIcon_) errorIcon_ = ImportResources::Icon(ImportResources::kErrorIcon);
    if (!secondIcon_) secondIcon_ = ImportResources::Icon(ImportResources::kImportIcon);
    return CreateModeless(parent) != FALSE;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating the import dialog.");
  }
  return false;
}

void ImportDialog::Close() {
  if (!HasWindow()) return;
  // Tells WindowProc that this WM_DESTROY is wanted, so that the window does not count as lost.
  closing_ = true;
  paused_ = false;
  DestroyWindow();
  closing_ = false;
}

BOOL ImportDialog::OnInitDialog() {
  try {
    Dialog::OnInitDialog();
    // One step is one unit of the range, so PBM_STEPIT and PBM_DELTAPOS count alike.
    SendDlgItemMessage(Handle(), kProgressId, PBM_SETSTEP, 1, 0);
    ImportResources::ShowPicture(*this, kIconId, ImportResources::kImportIcon, &secondIcon_);
    ShowWindow(GetDlgItem(kNoPauseId), SW_HIDE);
    ImportResources::ShowHtml(*this, kHtmlId, kInitialPage);
    EnableButtons(false, true, false);
    Repaint();
    return TRUE;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught initializing the dialog.");
  }
  return FALSE;
}

void ImportDialog::DoDataExchange(DataExchange& dx) {
  dx.Text(kItemId, item_);
  dx.Text(kCountId, count_);
}

LRESULT ImportDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY && !closing_) {
    // The window goes with its owner while an import may still use it.
    lost_ = true;
    paused_ = false;
    WakeModalLoop();
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

void ImportDialog::Enable(int id, bool enable) {
  if (HWND control = GetDlgItem(id)) EnableWindow(control, enable ? TRUE : FALSE);
}

void ImportDialog::EnableButtons(bool continueButton, bool pauseButton, bool abortButton) {
  Enable(kContinueId, continueButton);
  Enable(kPauseId, pauseButton);
  Enable(kAbortId, abortButton);
}

void ImportDialog::Repaint() {
  if (HasWindow()) InvalidateRect(Handle(), nullptr, TRUE);
}

void ImportDialog::SetTotal(LONG n, LONG range) {
  if (!HasWindow()) return;
  total_ = n;
  // The range may differ from the count: ImportPathList passes twice its number of paths, so 3
  // paths give a range of 6 under the text "0 of 3".
  SendDlgItemMessage(Handle(), kProgressId, PBM_SETRANGE32, 0, range);
  count_ = "0 of " + std::to_string(n);
  UpdateData(FALSE);
  Repaint();
}

void ImportDialog::Advance(const std::string& item, LONG i, LONG steps) {
  // Tested before HasWindow, which would return quietly for a lost window and let the import run
  // on. Clearing the flag makes one loss throw once.
  if (lost_) {
    lost_ = false;
    throw StopImportingException();
  }
  if (!HasWindow()) return;
  item_ = item;
  UpdateData(FALSE);
  if (steps == 1) SendDlgItemMessage(Handle(), kProgressId, PBM_STEPIT, 0, 0);
  // For a run of 4 paths ImportPathsFrom steps 1 before making them and 2 * 4 - 1 = 7 here, 8
  // units in all.
  if (steps > 1) SendDlgItemMessage(Handle(), kProgressId, PBM_DELTAPOS, steps, 0);
  count_ = std::to_string(i) + " of " + std::to_string(total_);
  UpdateData(FALSE);
  PumpMessages();
  Repaint();
}

void ImportDialog::PumpMessages() {
  const std::shared_ptr<bool> alive = alive_;
  AppModule* app = GetAppModule();
  MSG msg{};
  for (;;) {
    const BOOL got = PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    // Qt's events are served inside PeekMessage: the owner may have let the dialog go there.
    if (!*alive) throw ImportAbandoned();
    if (!got) break;
    if (msg.message == WM_QUIT) {
      // For the application's own loop, which ends with it; this pump ends here.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message != kIdleKickMessage && !(app && app->PreTranslateMessage(&msg))) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if (!*alive) throw ImportAbandoned();
    }
  }
  // Abort is acted on after the dispatching, so that the exception does not start inside a
  // button's handler. The flag is cleared first, or the next pump would throw again.
  if (abort_) {
    abort_ = false;
    throw StopImportingException();
  }
  if (app)
    for (LONG count = 0; app->OnIdle(count); ++count) {
    }
}

std::string ImportDialog::FormatError(ICategory* category, const DataEntry& entry, HRESULT result) {
  std::string page = kPageStyle;
  try {
    Interface<ICategory> target;
    if (category) {
      // The reference is taken by hand because the pointer is put straight into target.p.
      category->AddRef();
      target.p = category;
    }
    const std::string targetName = EscapeHtmlText(PelServices::GetCategoryName(target));
    const std::string itemName = EscapeHtmlText(PelServices().GetObjectName(entry.id, entry.kind));
    namespace res = ImportResources;
    if (result == PEL_E_OWNANCESTOR)
      page += res::FillIn(res::Text(res::kCycleText), {itemName, targetName, itemName});
    else if (result == E_UNEXPECTED)
      page += res::FillIn(res::Text(res::kUnexpectedText), {itemName, targetName});
    else
      page += res::FillIn(res::Text(res::kUnknownText), {itemName, targetName});
  } catch (...) {
    // Starts the page afresh, so that a failure halfway, as in looking up a name, leaves nothing
    // of the first text.
    page = kPageStyle + ImportResources::Text(ImportResources::kUnidentifiedText);
  }
  return page;
}

void ImportDialog::ShowError(ICategory* category, const DataEntry& entry, HRESULT result) {
  if (!HasWindow()) return;
  try {
    ImportResources::ShowPicture(*this, kIconId, ImportResources::kErrorIcon, &errorIcon_);
    ImportResources::ShowHtml(*this, kHtmlId, FormatError(category, entry, result));
    if (!noPause_) ShowPaused();
  } catch (const ImportAbandoned&) {
    // The object is gone by now, so the Repaint below must not run.
    throw;
  } catch (...) {
  }
  Repaint();
}

void ImportDialog::ShowPaused() {
  if (!HasWindow()) return;
  const std::shared_ptr<bool> alive = alive_;
  ShowWindow(GetDlgItem(kNoPauseId), SW_SHOW);
  SetDlgItemText(Handle(), kContinueId, "Continue");
  ShowWindow(GetDlgItem(kContinueId), SW_SHOW);
  EnableButtons(true, false, true);
  WaitWhilePaused();
  // The wait also ends when the dialog is destroyed, so this test comes before any use of a
  // member, HasWindow included.
  if (!*alive) throw ImportAbandoned();
  if (!HasWindow()) return;
  Enable(kPauseId, true);
  // Read after the wait, so that the box counts as the user left it. Once set, noPause_ stays set,
  // and later errors show their page without waiting.
  if (IsDlgButtonChecked(Handle(), kNoPauseId) == BST_CHECKED) noPause_ = true;
  ShowWindow(GetDlgItem(kNoPauseId), SW_HIDE);
}

void ImportDialog::WaitWhilePaused() {
  const std::shared_ptr<bool> alive = alive_;
  paused_ = true;
  // A quit ends the pause (it is posted again for the loop outside).
  RunModalLoop([&] { return !*alive || !paused_ || !HasWindow(); });
  // A quit can end the loop while paused_ is still true.
  if (*alive) paused_ = false;
}

BOOL ImportDialog::OnCmdMsg(UINT id, int code) {
  if (code != BN_CLICKED) return Dialog::OnCmdMsg(id, code);
  switch (id) {
    case kPauseId:
      EnableButtons(true, false, true);
      // Waiting inside the handler holds up the import, whose pump dispatched the click. No member
      // is used afterwards, since the dialog may be gone.
      WaitWhilePaused();
      return TRUE;
    case kContinueId:
      EnableButtons(false, true, false);
      paused_ = false;
      WakeModalLoop();
      return TRUE;
    case kAbortId:
      // With all three buttons off, the click cannot be repeated before the import reaches its
      // next pump.
      EnableButtons(false, false, false);
      abort_ = true;
      paused_ = false;
      WakeModalLoop();
      return TRUE;
    default:
      return Dialog::OnCmdMsg(id, code);
  }
}

void ImportDialog::OnOK() {}

void ImportDialog::OnCancel() {
  abort_ = true;
  paused_ = false;
  WakeModalLoop();
}

void ImportDialog::ShowHtml(const std::string& html) {
  if (HasWindow()) ImportResources::ShowHtml(*this, kHtmlId, html);
}
