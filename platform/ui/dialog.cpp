/*
 * Takes template dialogs through one life cycle: Create makes the window, WM_CREATE builds the
 * controls, and WM_INITDIALOG lets the dialog fill them before it is shown. DoModal,
 * CreateModeless and CreateChild share these steps and differ in how they end, which EndDialog
 * decides by modal_: a modal dialog is hidden and then torn down by DoModal after its loop,
 * another is destroyed at once. Values pass between controls and members through UpdateData, which
 * hands DoDataExchange a DataExchange bound to one direction.
 */
#include "platform/ui/dialog.h"

#include <QWidget>
#include <cstdlib>

#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_geometry.h"

// Data exchange.

void DataExchange::Text(int id, std::string& value) {
  // A missing control is skipped without failing the exchange, and value keeps what it had.
  HWND control = GetDlgItem(dialog_, id);
  if (!control) return;
  if (saving_)
    value = WindowText(control);
  else
    SetWindowText(control, value.c_str());
}

void DataExchange::Number(int id, LONG& value) {
  HWND control = GetDlgItem(dialog_, id);
  if (!control) return;
  if (!saving_) {
    SetWindowText(control, std::to_string(value).c_str());
    return;
  }
  const std::string text = WindowText(control);
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12a" leaves end on the 'a' and fails.
  // Empty text needs its own test, since end then points at the terminator just as after a full
  // parse.
  if (text.empty() || !end || *end != '\0') {
    failed_ = true;
    return;
  }
  value = static_cast<LONG>(number);
}

void DataExchange::Check(int id, int& value) {
  HWND control = GetDlgItem(dialog_, id);
  if (!control) return;
  if (saving_)
    value = static_cast<int>(SendMessage(control, BM_GETCHECK, 0, 0));
  else
    SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DataExchange::Index(int id, int& value) {
  HWND control = GetDlgItem(dialog_, id);
  if (!control) return;
  // List and combo boxes use different message numbers for the same selection, so the control's
  // class picks the pair.
  const bool list = dynamic_cast<ListBoxControl*>(Window::FromHandle(control)) != nullptr;
  const UINT get = list ? LB_GETCURSEL : CB_GETCURSEL;
  const UINT set = list ? LB_SETCURSEL : CB_SETCURSEL;
  if (saving_) {
    const LRESULT at = SendMessage(control, get, 0, 0);
    value = at < 0 ? -1 : static_cast<int>(at);
  } else {
    SendMessage(control, set, static_cast<WPARAM>(static_cast<INT_PTR>(value)), 0);
  }
}

// The dialog.

Dialog::Dialog(const DialogTemplate* tmpl) : template_(tmpl), controls_(tmpl) {}

Dialog::~Dialog() {
  controls_.Clear();
  DestroyWindow();
}

BOOL Dialog::Make(HWND owner) {
  if (Handle()) return FALSE;
  // Reset before Initialise, because EndDialog may be called during WM_INITDIALOG and its result
  // must survive. Make still returns TRUE then, so its callers test ended_ themselves.
  ended_ = false;
  result_ = 0;
  const RECT size = MapDialogUnits(RECT{0, 0, template_->cx, template_->cy}, template_->pointSize);
  const DWORD style = (template_->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  child_ = false;
  const RECT place = CentredOnOwner(owner, RectWidth(size), RectHeight(size));
  if (!Create(owner, place, 0, style, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT,
              template_->caption.c_str()))
    return FALSE;
  PlaceClient(Widget(), QRectOf(place));  // the template gives the client area
  Initialise();
  return TRUE;
}

void Dialog::Initialise() {
  firstFocus_ = nullptr;
  // The tab stop is looked up after OnInitDialog has run, so a control disabled there is passed
  // over.
  if (SendMessage(WM_INITDIALOG, 0, 0)) firstFocus_ = controls_.FirstTabStop(Handle());
}

BOOL Dialog::CreateChild(HWND parent, const RECT& rect, UINT id, bool visible) {
  if (Handle()) return FALSE;
  modal_ = false;
  ended_ = false;
  result_ = 0;
  child_ = true;
  const DWORD style = (template_->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE |
                                            DS_MODALFRAME | WS_THICKFRAME)) |
                      WS_CHILD | WS_CLIPSIBLINGS;
  if (!Create(parent, rect, id, style, WS_EX_CONTROLPARENT)) return FALSE;
  Initialise();
  if (!Handle()) return FALSE;  // it ended itself while it initialised
  if (visible) ShowWindow(Handle(), SW_SHOW);
  return TRUE;
}

void Dialog::Show() {
  ShowWindow(Handle(), SW_SHOW);
  if (firstFocus_ && IsWindow(firstFocus_)) ::SetFocus(firstFocus_);
}

INT_PTR Dialog::DoModal(HWND owner) {
  // Modal already while it initialises: a dialog may end itself in WM_INITDIALOG.
  modal_ = true;
  if (!Make(owner)) {
    modal_ = false;
    return -1;
  }
  if (!ended_) {
    Widget()->setWindowModality(Qt::ApplicationModal);
    Show();
    // The handle is copied so that the loop also stops when the window is destroyed without
    // EndDialog.
    const HWND self = Handle();
    const bool normal = RunModalLoop([&] { return ended_ || !IsWindow(self); });
    // A result already given by EndDialog wins over the cancel of an interrupted loop.
    if (!normal && !ended_) result_ = IDCANCEL;
  }
  modal_ = false;
  controls_.Clear();
  DestroyWindow();
  return result_;
}

BOOL Dialog::CreateModeless(HWND owner) {
  if (Handle()) return FALSE;
  modal_ = false;
  if (!Make(owner) || ended_) return FALSE;
  Show();
  return TRUE;
}

void Dialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  // A modal window is only hidden and its loop woken; the controls, one of which may be handling
  // the click that led here, stay until DoModal clears them.
  if (modal_) {
    if (Widget()) Widget()->hide();
    WakeModalLoop();
  } else {
    controls_.Clear();
    DestroyWindow();
  }
}

BOOL Dialog::UpdateData(BOOL saveAndValidate) {
  if (!Handle()) return FALSE;
  DataExchange dx(Handle(), saveAndValidate != FALSE);
  // A failed Number does not stop the exchanges after it, so FALSE can come with other members
  // already updated.
  DoDataExchange(dx);
  return dx.Failed() ? FALSE : TRUE;
}

HWND Dialog::GetDlgItem(int id) const { return Handle() ? ::GetDlgItem(Handle(), id) : nullptr; }

ControlHost* Dialog::EmbeddedControl(int id) const { return controls_.Embedded(id); }

BOOL Dialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void Dialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::DoDataExchange(DataExchange&) {}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      controls_.Make(Handle());
      return 0;
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_CLOSE:
      // The message does not go on to the base class, so a derived dialog can refuse to close by
      // overriding OnCancel.
      OnCancel();
      return 0;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

BOOL Dialog::OnCmdMsg(UINT id, int code) {
  if (code != BN_CLICKED) return FALSE;
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

BOOL Dialog::PreTranslateMessage(MSG* msg) { return controls_.DialogKey(Handle(), msg, child_); }

// Helpers on handles.

BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto* window = dynamic_cast<Dialog*>(Window::FromHandle(dialog));
  if (!window) return FALSE;
  window->EndDialog(result);
  return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowText(control, text) : FALSE;
}

std::string GetDlgItemText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? WindowText(control) : std::string();
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control reads as 0, the same as BST_UNCHECKED.
  return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Both ends are included and ids without a control are skipped. With first 10, last 12 and check
  // 11, buttons 10 and 12 are cleared and 11 is set; a check outside the range clears them all.
  for (int id = first; id <= last; ++id)
    if (HWND control = GetDlgItem(dialog, id))
      SendMessage(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}
