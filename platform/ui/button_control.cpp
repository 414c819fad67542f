// The button control: push buttons, check boxes, radio buttons and group boxes by BS_ type.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_table.h"

namespace {

DWORD TypeOf(DWORD style) { return style & BS_TYPEMASK; }

bool IsAutomatic(DWORD type) {
  return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// Unchecks the automatic radio buttons of the clicked one's group: the run of its sibling windows
// from the last one with WS_GROUP up to the next one with WS_GROUP.
void UncheckGroupOf(Window* clicked) {
  QWidget* parent = clicked->Widget()->parentWidget();
  if (!parent) return;
  std::vector<Window*> group;
  bool inGroup = false;
  for (HWND sibling : ui_table::ChildWindows(parent)) {
    Window* window = ui_table::WindowOf(sibling);
    if (!window) continue;
    if (window->Style() & WS_GROUP) {
      if (inGroup) break;
      group.clear();
    }
    if (window == clicked) inGroup = true;
    group.push_back(window);
  }
  for (Window* window : group)
    if (window != clicked && dynamic_cast<ButtonControl*>(window) &&
        TypeOf(window->Style()) == BS_AUTORADIOBUTTON)
      window->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
}

}  // namespace

QWidget* ButtonControl::MakeWidget(QWidget* parent) {
  const QString text = QString::fromUtf8(Text().c_str());
  const DWORD type = TypeOf(Style());
  QAbstractButton* button = nullptr;
  switch (type) {
    case BS_GROUPBOX:
      return new QGroupBox(text, parent);
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* box = new QCheckBox(text, parent);
      box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      button = box;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      // Automatic radio buttons exclude each other within their group (WS_GROUP), not within
      // their whole window as Qt would.
      auto* radio = new QRadioButton(text, parent);
      radio->setAutoExclusive(false);
      button = radio;
      break;
    }
    default: {
      auto* push = new QPushButton(text, parent);
      push->setAutoDefault(false);
      push->setDefault(type == BS_DEFPUSHBUTTON);
      button = push;
      break;
    }
  }
  QObject::connect(button, &QAbstractButton::clicked, button, [this, button](bool checked) {
    // A button that is not automatic keeps its state until its owner sets it.
    if (button->isCheckable() && !IsAutomatic(TypeOf(Style()))) button->setChecked(!checked);
    if (TypeOf(Style()) == BS_AUTORADIOBUTTON) {
      button->setChecked(true);  // a second click leaves it checked
      UncheckGroupOf(this);
    }
    if (Handle()) NotifyParentCommand(Handle(), BN_CLICKED);
  });
  return button;
}

LRESULT ButtonControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* button = qobject_cast<QAbstractButton*>(Widget());
  auto* box = qobject_cast<QCheckBox*>(Widget());
  switch (message) {
    case WM_SETTEXT:
      if (button) button->setText(TextOfParam(lParam));
      if (auto* group = qobject_cast<QGroupBox*>(Widget())) group->setTitle(TextOfParam(lParam));
      break;  // the default handling keeps the text too
    case BM_GETCHECK:
      if (box) {
        const Qt::CheckState state = box->checkState();
        return state == Qt::Checked            ? BST_CHECKED
               : state == Qt::PartiallyChecked ? BST_INDETERMINATE
                                               : BST_UNCHECKED;
      }
      return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      if (box)
        box->setCheckState(wParam == BST_CHECKED         ? Qt::Checked
                           : wParam == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
      else if (button && button->isCheckable())
        button->setChecked(wParam == BST_CHECKED);
      return 0;
    case BM_CLICK:
      if (button && button->isEnabled()) button->click();
      return 0;
    case BM_SETSTYLE:
      ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
      if (auto* push = qobject_cast<QPushButton*>(Widget()))
        push->setDefault(TypeOf(Style()) == BS_DEFPUSHBUTTON);
      return 0;
    case WM_GETDLGCODE: {
      const DWORD type = TypeOf(Style());
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsPush(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
