/*
 * Hosts a wizard page in a modeless property sheet and keeps it responsive while the work runs on
 * the same thread. CreateModeless builds the sheet, then lets the derived class prepare its
 * controls in OnCreated and fill them in UpdateTexts. SetState, StartProgress and StepProgress
 * change the page and pump waiting messages, which is how a press of Cancel reaches OnQueryCancel
 * during the work. There working_ decides whether the press ends the sheet or is just recorded in
 * cancelPressed_.
 */
#include "admin/ui/ProgressDlg.h"

#include <utility>

#include "Common/ReportMacros.h"
#include "admin/shared/HtmlMsgBoxWrapper.h"
#include "admin/ui/FileProblemDlg.h"
#include "admin/ui/WizardBanner.h"
#include "platform/com/appmodule.h"
#include "platform/com/messages.h"
#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

// The framework's idle-kick message, which the pumping passes over.
constexpr UINT kIdleKick = 0x036A;

constexpr char kBoldStyle[] = "<style> p {font: 9pt bold \"Verdana\"} </style><p>";
constexpr char kPlainStyle[] = "<style> p {font: 9pt \"Verdana\"} </style><p>";

}  // namespace

ProgressDlg::ProgressDlg(const DialogTemplate* page, std::string caption, std::string startText,
                         std::string bannerName)
    : PropertyPage(page),
      caption_(std::move(caption)),
      startText_(std::move(startText)),
      bannerName_(std::move(bannerName)) {
  // Has the page's window created together with the sheet, not when first shown; CreateModeless
  // tests Handle() right after PropertySheet and OnCreated uses the page's controls.
  Record().dwFlags |= PSP_PREMATURE;
}

ProgressDlg::~ProgressDlg() {
  DestroyWizard();
  // The bitmap goes after the sheet that displays it.
  if (banner_) DeleteObject(banner_);
}

void ProgressDlg::CreateModeless() {
  if (!banner_) banner_ = MakeWizardBanner(bannerName_);
  HPROPSHEETPAGE pages[] = {CreatePage()};
  PROPSHEETHEADER header;
  header.dwFlags = PSH_WIZARD | PSH_MODELESS | PSH_HEADER;
  header.pszCaption = caption_.c_str();
  header.nPages = 1;
  header.phpage = pages;
  header.hbmHeader = banner_;
  sheet_ = reinterpret_cast<HWND>(PropertySheet(&header));
  if (!sheet_ || !Handle()) {
    DestroyWizard();
    throw DialogCreateError();
  }
  ::SendMessage(sheet_, PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(startText_.c_str()));
  try {
    OnCreated();
  } catch (...) {
    DestroyWizard();
    throw;
  }
  UpdateData(TRUE);
  UpdateTexts();
  SetFocus(::GetDlgItem(sheet_, IDCANCEL));
}

INT_PTR ProgressDlg::RunModalLoop() { return RunPropertySheetLoop(sheet_); }

void ProgressDlg::DestroyWizard() {
  // Makes a repeated call harmless: sheet_ is cleared before DestroyWindow runs, so a call made
  // during the destruction also returns here.
  if (!sheet_) return;
  ::DestroyWindow(std::exchange(sheet_, nullptr));
}

void ProgressDlg::SetState(int state) {
  outputState_ = state;
  UpdateTexts();
  PumpWaitingMessages();
}

void ProgressDlg::StartProgress(int count) {
  HWND bar = GetDlgItem(ProgressBarId());
  ::SendMessage(bar, PBM_SETRANGE32, 0, count);
  ::SendMessage(bar, PBM_SETSTEP, 1, 0);
  ::SendMessage(bar, PBM_SETPOS, 0, 0);
  PumpWaitingMessages();
}

// Doesn't pump messages itself; the StepProgress that follows an item does.
void ProgressDlg::ShowItem(const FileList&, POSITION, const std::string& text) {
  ShowPath(ItemTextId(), text);
}

void ProgressDlg::StepProgress() {
  ::SendMessage(GetDlgItem(ProgressBarId()), PBM_STEPIT, 0, 0);
  PumpWaitingMessages();
}

// Handlers of this thread's windows run inside this call, so code that calls SetState,
// StartProgress or StepProgress must expect the dialog's members, such as cancelPressed_, to
// change meanwhile.
void ProgressDlg::PumpWaitingMessages() {
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Kept for the loop outside; taking it again here would never end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (msg.message == kIdleKick) continue;
    AppModule* app = GetAppModule();
    // A message the application has translated is already handled and must not be dispatched a
    // second time.
    if (app && app->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (AppModule* app = GetAppModule())
    for (LONG count = 0; app->OnIdle(count); ++count) {
    }
}

IMarkupKnob* ProgressDlg::BindKnob(int controlId) {
  IMarkupKnob* knob = nullptr;
  ControlHost* host = EmbeddedControl(controlId);
  // A control without a host, a failed query and a successful query that yields no pointer all end
  // in the report below; the first and last are reported as E_NOINTERFACE.
  const HRESULT hr = host ? host->Query(&knob) : E_NOINTERFACE;
  if (FAILED(hr) || !knob) {
    REPORT_HRESULT(FAILED(hr) ? hr : E_NOINTERFACE);
    return nullptr;
  }
  return knob;
}

void ProgressDlg::SetBoldHtml(IMarkupKnob* knob, const std::string& text) {
  // BindKnob has already reported a missing knob, so the text is skipped quietly.
  if (!knob) return;
  const HRESULT hr = knob->SetContent((kBoldStyle + text + "</p>").c_str());
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

void ProgressDlg::SetPlainHtml(IMarkupKnob* knob, const std::string& text) {
  if (!knob) return;
  const HRESULT hr = knob->SetContent((kPlainStyle + text + "</p>").c_str());
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

void ProgressDlg::ShowPath(int controlId, const std::string& path) {
  SetDlgItemText(Handle(), controlId, path.empty() ? "<none>" : path.c_str());
}

void ProgressDlg::ShowFinished() {
  working_ = false;  // Close ends the wizard, whenever it is pressed
  ::SendMessage(sheet_, PSM_CANCELTOCLOSE, 0, 0);
  ::SendMessage(sheet_, DM_SETDEFID, IDCANCEL, 0);
  SetFocus(::GetDlgItem(sheet_, IDCANCEL));
}

// The last argument is the mask of buttons to change: naming just Finish leaves Cancel as it is,
// and EnableCancel does the reverse.
void ProgressDlg::EnableStart(bool enabled) {
  ::SendMessage(sheet_, PSM_ENABLEWIZBUTTONS, enabled ? PSWIZB_FINISH : 0, PSWIZB_FINISH);
}

void ProgressDlg::EnableCancel(bool enabled) {
  ::SendMessage(sheet_, PSM_ENABLEWIZBUTTONS, enabled ? PSWIZB_CANCEL : 0, PSWIZB_CANCEL);
}

bool ProgressDlg::ShowRetryList(const std::string& message, const FileList& list) {
  FileProblemDlg problem(message, list);
  return problem.AskRetry(sheet_);
}

void ProgressDlg::ShowMessageBox(const std::string& text, UINT style) {
  HtmlMsgBoxWrapper::Show(text.c_str(), caption_.c_str(), style, "");
}

void ProgressDlg::Working(bool working) {
  working_ = working;
  // A press from an earlier run must not cancel the new one. Working(false) leaves the flag set,
  // so it can still be read after the work.
  if (working) cancelPressed_ = false;
}

BOOL ProgressDlg::OnQueryCancel() {
  if (!working_) return TRUE;
  cancelPressed_ = true;
  return FALSE;
}

void ProgressDlg::ReportInvalidState() const {
  REPORT_FAILURE("The current OutputState (%ld) is invalid.", static_cast<long>(outputState_));
}
