#include "platform/ui/dialog.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/modal_loop.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_geometry.h"

namespace {

QFont DialogFont(int pointSize) {
  QFont font = QApplication::font();
  if (pointSize > 0) font.setPointSize(pointSize);
  return font;
}

struct ControlClass {
  const char* className;
  DWORD style;
};

ControlClass ClassOf(DialogItem::Kind kind) {
  switch (kind) {
    case DialogItem::Static:
      return {"Static", SS_LEFT};
    case DialogItem::Icon:
      return {"Static", SS_ICON};
    case DialogItem::Edit:
      return {"Edit", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL};
    case DialogItem::PushButton:
      return {"Button", WS_TABSTOP | BS_PUSHBUTTON};
    case DialogItem::DefPushButton:
      return {"Button", WS_TABSTOP | BS_DEFPUSHBUTTON};
    case DialogItem::CheckBox:
      return {"Button", WS_TABSTOP | BS_AUTOCHECKBOX};
    case DialogItem::RadioButton:
      return {"Button", BS_AUTORADIOBUTTON};
    case DialogItem::GroupBox:
      return {"Button", BS_GROUPBOX};
    case DialogItem::ListBox:
      return {"ListBox", WS_TABSTOP | WS_BORDER | LBS_NOTIFY};
    case DialogItem::ComboBox:
      return {"ComboBox", WS_TABSTOP};
    case DialogItem::TreeView:
      return {"SysTreeView32", WS_TABSTOP | WS_BORDER};
    case DialogItem::Progress:
      return {"msctls_progress32", 0};
    case DialogItem::Embedded:
      return {nullptr, WS_TABSTOP};
  }
  return {nullptr, 0};
}

// The style of an item: the kind's own bits with the item's, where a type field the item sets
// (button type, combo kind) replaces the kind's.
DWORD StyleOf(const DialogItem& item) {
  DWORD style = ClassOf(item.kind).style;
  if (item.kind == DialogItem::ComboBox && !(item.style & 0x3)) style |= CBS_DROPDOWNLIST;
  if ((item.kind == DialogItem::CheckBox || item.kind == DialogItem::RadioButton) &&
      (item.style & BS_TYPEMASK))
    style &= ~BS_TYPEMASK;
  return style | item.style | WS_CHILD | WS_VISIBLE;
}

}  // namespace

RECT MapDialogUnits(const RECT& units, int pointSize) {
  const QFontMetrics metrics(DialogFont(pointSize));
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  const int baseY = metrics.height();
  return RECT{units.left * baseX / 4, units.top * baseY / 8, units.right * baseX / 4,
              units.bottom * baseY / 8};
}

// Data exchange.

void DataExchange::Text(int id, std::string& value) {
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

Dialog::Dialog(const DialogTemplate* tmpl) : template_(tmpl) {
  for (const DialogItem& item : tmpl->items)
    if (item.kind == DialogItem::DefPushButton) defaultId_ = item.id;
}

Dialog::~Dialog() {
  embedded_.clear();
  DestroyWindow();
}

BOOL Dialog::Make(HWND owner) {
  if (Handle()) return FALSE;
  ended_ = false;
  result_ = 0;
  const RECT size = MapDialogUnits(RECT{0, 0, template_->cx, template_->cy}, template_->pointSize);
  QRect area;
  Window* ownerWindow = Window::FromHandle(owner);
  if (QWidget* ownerWidget = ownerWindow ? ownerWindow->Widget() : nullptr)
    area = ownerWidget->window()->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  const int x = area.left() + (area.width() - RectWidth(size)) / 2;
  const int y = area.top() + (area.height() - RectHeight(size)) / 2;
  const DWORD style = (template_->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  if (!Create(owner, RECT{x, y, x + RectWidth(size), y + RectHeight(size)}, 0, style,
              WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, template_->caption.c_str()))
    return FALSE;
  firstFocus_ = nullptr;
  if (SendMessage(WM_INITDIALOG, 0, 0)) {
    for (const DialogItem& item : template_->items) {
      HWND control = GetDlgItem(item.id);
      if (control && (StyleOf(item) & WS_TABSTOP) && IsWindowEnabled(control)) {
        firstFocus_ = control;
        break;
      }
    }
  }
  return TRUE;
}

void Dialog::Show() {
  ShowWindow(Handle(), SW_SHOW);
  if (firstFocus_ && IsWindow(firstFocus_)) ::SetFocus(firstFocus_);
}

void Dialog::MakeControls() {
  Widget()->setFont(DialogFont(template_->pointSize));
  for (const DialogItem& item : template_->items) {
    const RECT units{item.x, item.y, item.x + item.cx, item.y + item.cy};
    const RECT rect = MapDialogUnits(units, template_->pointSize);
    if (item.kind == DialogItem::Embedded) {
      auto host = std::make_unique<ControlHost>();
      const std::string* data = item.initData.empty() ? nullptr : &item.initData;
      if (SUCCEEDED(host->Create(item.clsid, Handle(), rect, static_cast<UINT>(item.id), data)))
        embedded_[item.id] = std::move(host);
      continue;
    }
    std::unique_ptr<Window> control = MakeControl(ClassOf(item.kind).className);
    const DWORD style = StyleOf(item);
    if (!control ||
        !control->Create(Handle(), rect, static_cast<UINT>(item.id), style, 0, item.text.c_str()))
      continue;
    QWidget* widget = control->Widget();
    if (style & WS_TABSTOP)
      widget->setFocusPolicy(Qt::StrongFocus);
    else if (widget->focusPolicy() != Qt::NoFocus)
      widget->setFocusPolicy(Qt::ClickFocus);
    controls_.push_back(std::move(control));
  }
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
    const HWND self = Handle();
    const bool normal = RunModalLoop([&] { return ended_ || !IsWindow(self); });
    if (!normal && !ended_) result_ = IDCANCEL;
  }
  modal_ = false;
  embedded_.clear();
  DestroyWindow();
  controls_.clear();
  return result_;
}

BOOL Dialog::CreateModeless(HWND owner) {
  modal_ = false;
  if (!Make(owner) || ended_) return FALSE;
  Show();
  return TRUE;
}

void Dialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  if (modal_) {
    if (Widget()) Widget()->hide();
    WakeModalLoop();
  } else {
    embedded_.clear();
    DestroyWindow();
  }
}

BOOL Dialog::UpdateData(BOOL saveAndValidate) {
  if (!Handle()) return FALSE;
  DataExchange dx(Handle(), saveAndValidate != FALSE);
  DoDataExchange(dx);
  return dx.Failed() ? FALSE : TRUE;
}

HWND Dialog::GetDlgItem(int id) const { return Handle() ? ::GetDlgItem(Handle(), id) : nullptr; }

ControlHost* Dialog::EmbeddedControl(int id) const {
  auto it = embedded_.find(id);
  return it == embedded_.end() ? nullptr : it->second.get();
}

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
      MakeControls();
      return 0;
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_CLOSE:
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

BOOL Dialog::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE))
    return FALSE;
  const LRESULT wants =
      msg->hwnd && msg->hwnd != Handle()
          ? ::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
          : 0;
  if (wants & DLGC_WANTALLKEYS) return FALSE;
  int id = IDCANCEL;
  if (msg->wParam == VK_RETURN) {
    if (wants & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      ::SendMessage(msg->hwnd, BM_CLICK, 0, 0);
      return TRUE;
    }
    id = defaultId_;
  }
  HWND button = GetDlgItem(id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return TRUE;
  }
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return TRUE;
}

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
  return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (HWND control = GetDlgItem(dialog, id))
      SendMessage(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}
