/*
 * Turns the items of a dialog template into child controls of an owner window and handles Return
 * and Escape for them. Make scales each item's dialog units to pixels and creates either a
 * standard control, with the item's style merged into the defaults of its kind, or a ControlHost
 * for an embedded item; both stay owned here until Clear. FirstTabStop and DialogKey find the
 * controls again by id through the owner window.
 */
#include "platform/ui/dialog_controls.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include "platform/base/messagebox.h"
#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_api.h"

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

// An embedded item has no class name, as Make gives it to a ControlHost instead of MakeControl.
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
  // The low two bits hold the combo kind. An item with CBS_DROPDOWN (2) must skip this, as adding
  // CBS_DROPDOWNLIST (3) would turn it into 3.
  if (item.kind == DialogItem::ComboBox && !(item.style & 0x3)) style |= CBS_DROPDOWNLIST;
  // The button type is a number, not a set of flags: BS_AUTOCHECKBOX (3) combined with
  // BS_AUTO3STATE (6) would give 7, a group box.
  if ((item.kind == DialogItem::CheckBox || item.kind == DialogItem::RadioButton) &&
      (item.style & BS_TYPEMASK))
    style &= ~BS_TYPEMASK;
  return style | item.style | WS_CHILD | WS_VISIBLE;
}

}  // namespace

RECT MapDialogUnits(const RECT& units, int pointSize) {
  const QFontMetrics metrics(DialogFont(pointSize));
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Half the average width of a letter pair, rounded to the nearest pixel: an advance of 390 gives
  // 390 / 26 = 15, then 16 / 2 = 8. A left of 40 units then becomes 40 * 8 / 4 = 80 pixels.
  const int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  const int baseY = metrics.height();
  return RECT{units.left * baseX / 4, units.top * baseY / 8, units.right * baseX / 4,
              units.bottom * baseY / 8};
}

DialogControls::DialogControls(const DialogTemplate* tmpl) : template_(tmpl) {
  for (const DialogItem& item : tmpl->items)
    if (item.kind == DialogItem::DefPushButton) defaultId_ = item.id;
}

DialogControls::~DialogControls() { Clear(); }

void DialogControls::Make(HWND owner, POINT offset) {
  if (Window* window = Window::FromHandle(owner); window && window->Widget())
    window->Widget()->setFont(DialogFont(template_->pointSize));
  for (const DialogItem& item : template_->items) {
    // Edges are mapped rather than sizes, so items that touch in dialog units also touch in pixels
    // despite the rounding.
    const RECT units{item.x, item.y, item.x + item.cx, item.y + item.cy};
    RECT rect = MapDialogUnits(units, template_->pointSize);
    rect = RECT{rect.left + offset.x, rect.top + offset.y, rect.right + offset.x,
                rect.bottom + offset.y};
    if (item.kind == DialogItem::Embedded) {
      auto host = std::make_unique<ControlHost>();
      const std::string* data = item.initData.empty() ? nullptr : &item.initData;
      // A host that fails is dropped and the remaining items are still made; Embedded then answers
      // null for its id.
      if (SUCCEEDED(host->Create(item.clsid, owner, rect, static_cast<UINT>(item.id), data)))
        embedded_[item.id] = std::move(host);
      continue;
    }
    std::unique_ptr<Window> control = MakeControl(ClassOf(item.kind).className);
    const DWORD style = StyleOf(item);
    if (!control ||
        !control->Create(owner, rect, static_cast<UINT>(item.id), style, 0, item.text.c_str()))
      continue;
    QWidget* widget = control->Widget();
    // Qt's focus policy carries the tab stop: StrongFocus takes Tab and clicks, while ClickFocus
    // keeps the control out of the Tab order. A widget that takes no focus stays that way.
    if (style & WS_TABSTOP)
      widget->setFocusPolicy(Qt::StrongFocus);
    else if (widget->focusPolicy() != Qt::NoFocus)
      widget->setFocusPolicy(Qt::ClickFocus);
    controls_.push_back(std::move(control));
  }
}

void DialogControls::Clear() {
  embedded_.clear();
  controls_.clear();
}

ControlHost* DialogControls::Embedded(int id) const {
  auto it = embedded_.find(id);
  return it == embedded_.end() ? nullptr : it->second.get();
}

HWND DialogControls::FirstTabStop(HWND owner) const {
  for (const DialogItem& item : template_->items) {
    HWND control = GetDlgItem(owner, item.id);
    if (control && (StyleOf(item) & WS_TABSTOP) && IsWindowEnabled(control)) return control;
  }
  return nullptr;
}

BOOL DialogControls::DialogKey(HWND owner, MSG* msg, bool onlyPresent) const {
  if (!msg || msg->message != WM_KEYDOWN || (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE))
    return FALSE;
  const LRESULT wants =
      msg->hwnd && msg->hwnd != owner
          ? ::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
          : 0;
  if (wants & DLGC_WANTALLKEYS) return FALSE;
  int id = IDCANCEL;
  if (msg->wParam == VK_RETURN) {
    // Return on a focused button clicks that button instead of the default one; Escape does not
    // come here and still cancels.
    if (wants & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      ::SendMessage(msg->hwnd, BM_CLICK, 0, 0);
      return TRUE;
    }
    id = defaultId_;
  }
  HWND button = GetDlgItem(owner, id);
  // Without onlyPresent the command goes out even when no such button exists, with a null lParam,
  // so Escape also works in a dialog that has no Cancel button.
  if (!button && onlyPresent) return FALSE;
  // A disabled button uses up the key with a beep, so the keyboard cannot trigger a command the
  // mouse could not.
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return TRUE;
  }
  ::SendMessage(owner, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return TRUE;
}
