/*
 * Keeps the row of buttons at the foot of a property sheet or wizard. Make creates the set the
 * sheet's flags ask for, Slots reports the widths and gaps for the layout, and Place moves the
 * windows to the rectangles that come back. Later calls change a button's stored state first and
 * then call Update, which carries it to the window. In a wizard without a separate Finish, Next
 * and Finish share one place and finishShown_ picks the visible one.
 */
#include "platform/ui/property_sheet_buttons.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "platform/base/messagebox.h"
#include "platform/ui/controls.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/window_api.h"

namespace {

constexpr int kTextPadding = 16;  // either side of a button's text, together

// The width of a button's text as shown (an ampersand marks the next letter and takes no room).
int TextWidth(const QWidget* widget, const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // "&Next >" is measured as "Next >" and "&&" as a single "&"; an ampersand at the very end is
    // measured as itself.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return QFontMetrics(widget->font()).horizontalAdvance(QString::fromUtf8(shown.c_str()));
}

}  // namespace

void SheetButtons::Add(HWND sheet, int id, const char* text, bool shown, bool enabled) {
  State state;
  state.window = MakeControl("Button");
  state.text = text;
  state.shown = shown;
  state.enabled = enabled;
  // The window starts hidden at a placeholder size; Update shows it and Place gives it its real
  // bounds. A button whose window can't be created is never stored, so Find returns null for it.
  if (!state.window->Create(sheet, RECT{0, 0, 10, 10}, static_cast<UINT>(id),
                            WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, text))
    return;
  state.window->Widget()->setFocusPolicy(Qt::StrongFocus);
  buttons_[id] = std::move(state);
}

void SheetButtons::Make(HWND sheet, DWORD flags) {
  wizard_ = (flags & PSH_WIZARD) != 0;
  hasFinish_ = wizard_ && (flags & PSH_WIZARDHASFINISH);
  if (wizard_) {
    Add(sheet, ID_WIZBACK, "< &Back", true, true);
    Add(sheet, ID_WIZNEXT, "&Next >", true, true);
    // Finish starts enabled only when it has a place of its own; otherwise it stays hidden behind
    // Next until SetWizButtons or SetFinishText brings it forward.
    Add(sheet, ID_WIZFINISH, "Finish", true, hasFinish_);
    defaultId_ = ID_WIZNEXT;
  } else {
    Add(sheet, IDOK, "OK", true, true);
    defaultId_ = IDOK;
  }
  Add(sheet, IDCANCEL, "Cancel", true, true);
  // Apply starts disabled and waits for EnableApply.
  if (!wizard_ && !(flags & PSH_NOAPPLYNOW)) Add(sheet, ID_APPLY_NOW, "&Apply", true, false);
  if (flags & PSH_HASHELP) Add(sheet, IDHELP, "Help", true, false);
  UpdateAll();
}

SheetButtons::State* SheetButtons::Find(int id) {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : &it->second;
}

const SheetButtons::State* SheetButtons::Find(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : &it->second;
}

HWND SheetButtons::Button(int id) const {
  const State* state = Find(id);
  return state ? state->window->Handle() : nullptr;
}

int SheetButtons::IdOfWizButton(DWORD button) {
  switch (button) {
    case PSWIZB_BACK:
      return ID_WIZBACK;
    case PSWIZB_NEXT:
      return ID_WIZNEXT;
    case PSWIZB_FINISH:
      return ID_WIZFINISH;
    case PSWIZB_CANCEL:
      return IDCANCEL;
    default:
      return 0;
  }
}

// All slots get one width, that of the widest text plus padding, but at least minWidth. With
// minWidth 75 and a widest text of 70, each is 86 wide. Hidden buttons count too, so showing one
// later needs no wider slot.
std::vector<ButtonSlot> SheetButtons::Slots(int minWidth, int gap) const {
  int width = minWidth;
  for (const auto& [id, state] : buttons_)
    width = std::max(width, TextWidth(state.window->Widget(), state.text) + kTextPadding);
  std::vector<ButtonSlot> row;
  auto add = [&](std::vector<int> ids, int gapBefore) {
    std::vector<int> present;
    for (int id : ids)
      if (Find(id)) present.push_back(id);
    // Absent buttons leave no slot, and the first slot in the row has no gap before it.
    if (!present.empty()) row.push_back(ButtonSlot{present, width, row.empty() ? 0 : gapBefore});
  };
  if (wizard_) {
    add({ID_WIZBACK}, 0);
    if (hasFinish_) {
      add({ID_WIZNEXT}, 0);
      add({ID_WIZFINISH}, gap);
    } else {
      // Both ids go into one slot, so the layout can give them the same place.
      add({ID_WIZNEXT, ID_WIZFINISH}, 0);
    }
  } else {
    add({IDOK}, gap);
  }
  add({IDCANCEL}, gap);
  add({ID_APPLY_NOW}, gap);
  add({IDHELP}, gap);
  return row;
}

void SheetButtons::Place(const SheetLayout& layout) {
  for (const auto& [id, place] : layout.buttons)
    if (HWND button = Button(id))
      SetWindowPos(button, nullptr, place.left, place.top, RectWidth(place), RectHeight(place),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SheetButtons::Update(std::initializer_list<int> ids) {
  for (int id : ids) {
    State* state = Find(id);
    if (!state) continue;
    bool visible = state->shown;
    // shown is only a permission for these two buttons: finishShown_ hides one of them even when
    // both are marked shown.
    if (wizard_ && !hasFinish_ && id == ID_WIZNEXT) visible = visible && !finishShown_;
    if (wizard_ && !hasFinish_ && id == ID_WIZFINISH) visible = visible && finishShown_;
    const HWND button = state->window->Handle();
    ShowWindow(button, visible ? SW_SHOWNA : SW_HIDE);
    EnableWindow(button, state->enabled ? TRUE : FALSE);
  }
}

void SheetButtons::UpdateAll() {
  for (const auto& entry : buttons_) Update({entry.first});
  SetDefault(defaultId_);
}

// Back and Next are enabled only if their flags are present, so each call replaces the earlier
// state. PSWIZB_BACK with PSWIZB_FINISH, in a shared place, enables Back, disables Next and puts
// an enabled Finish there as the default.
void SheetButtons::SetWizButtons(DWORD flags) {
  if (!wizard_) return;
  Find(ID_WIZBACK)->enabled = (flags & PSWIZB_BACK) != 0;
  Find(ID_WIZNEXT)->enabled = (flags & PSWIZB_NEXT) != 0;
  // PSWIZB_DISABLEDFINISH also brings Finish forward, but leaves it greyed.
  const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  Find(ID_WIZFINISH)->enabled = (flags & PSWIZB_FINISH) != 0;
  if (!hasFinish_) finishShown_ = finish;
  Update({ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH});
  const State* finishState = Find(ID_WIZFINISH);
  // An enabled, shown Finish is preferred as default over Next. If neither is enabled, the default
  // stays where it was.
  if (finishState->enabled && finishState->shown && (finish || hasFinish_))
    SetDefault(ID_WIZFINISH);
  else if (Find(ID_WIZNEXT)->enabled)
    SetDefault(ID_WIZNEXT);
}

void SheetButtons::ShowWizButtons(DWORD state, DWORD mask) {
  if (!wizard_) return;
  // mask chooses which buttons change and state gives their new value; a button outside mask keeps
  // its setting.
  for (DWORD bit : {PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_CANCEL})
    if (State* button = Find(IdOfWizButton(bit)); button && (mask & bit)) {
      button->shown = state & bit;
      Update({IdOfWizButton(bit)});
    }
}

void SheetButtons::EnableWizButtons(DWORD state, DWORD mask) {
  if (!wizard_) return;
  for (DWORD bit : {PSWIZB_BACK, PSWIZB_NEXT, PSWIZB_FINISH, PSWIZB_CANCEL})
    if (State* button = Find(IdOfWizButton(bit)); button && (mask & bit)) {
      button->enabled = state & bit;
      Update({IdOfWizButton(bit)});
    }
}

void SheetButtons::SetFinishText(const char* text) {
  if (!wizard_) return;
  State* finish = Find(ID_WIZFINISH);
  SetText(ID_WIZFINISH, text);
  finish->shown = finish->enabled = true;
  finishShown_ = true;
  Find(ID_WIZBACK)->shown = false;
  // With a shared place, Next is hidden for good measure of its own flag, so a later SetWizButtons
  // without Finish doesn't bring it back.
  if (!hasFinish_) Find(ID_WIZNEXT)->shown = false;
  Update({ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH});
  SetDefault(ID_WIZFINISH);
}

// A wizard turns Cancel into the closing button and disables Finish. A tabbed sheet instead
// relabels OK and disables Cancel.
void SheetButtons::CancelToClose() {
  if (wizard_) {
    SetText(IDCANCEL, "Close");
    Find(IDCANCEL)->enabled = true;
    Find(ID_WIZFINISH)->enabled = false;
    Update({IDCANCEL, ID_WIZFINISH});
    SetDefault(IDCANCEL);
  } else {
    SetText(IDOK, "Close");
    Find(IDCANCEL)->enabled = false;
    Update({IDCANCEL});
  }
}

void SheetButtons::SetText(int id, const char* text) {
  State* state = Find(id);
  if (!state) return;
  // The stored copy is what Slots measures, so it must change together with the window's text.
  state->text = text ? text : "";
  SetWindowText(state->window->Handle(), state->text.c_str());
}

void SheetButtons::EnableApply(bool enable) {
  // Wizards and sheets with PSH_NOAPPLYNOW have no Apply button, and the call then does nothing.
  if (State* apply = Find(ID_APPLY_NOW)) {
    apply->enabled = enable;
    Update({ID_APPLY_NOW});
  }
}

void SheetButtons::EnableHelp(bool enable) {
  if (State* help = Find(IDHELP)) {
    help->enabled = enable;
    Update({IDHELP});
  }
}

void SheetButtons::SetDefault(int id) {
  if (!Find(id)) return;
  // The old default is reset before the new one is marked. In the reverse order, choosing the
  // current default again would leave it drawn as a plain button.
  if (State* old = Find(defaultId_))
    SendMessage(old->window->Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  defaultId_ = id;
  SendMessage(Find(id)->window->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}
