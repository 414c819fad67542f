// The buttons of a property sheet and their states: OK, Cancel, Apply (and Help) of a tabbed
// sheet; Back, Next or Finish in one place (or Finish beside Next with PSH_WIZARDHASFINISH),
// Cancel (and Help) of a wizard. It keeps which of them show, which are enabled, their texts and
// the default button, and puts that onto the button windows.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/property_sheet_layout.h"
#include "platform/ui/window.h"

class SheetButtons {
 public:
  // Makes the buttons as hidden children of the sheet, for the PSH_ flags of its header.
  void Make(HWND sheet, DWORD headerFlags);
  bool Wizard() const { return wizard_; }

  // The row for the layout: every place as wide as the widest text needs, at least minWidth.
  std::vector<ButtonSlot> Slots(int minWidth, int gap) const;
  // Moves the buttons to their places.
  void Place(const SheetLayout& layout);

  // The wizard's messages do nothing in a tabbed sheet.
  // PSM_SETWIZBUTTONS: Back and Next enabled by their flags; PSWIZB_FINISH or
  // PSWIZB_DISABLEDFINISH puts Finish (enabled or not) in Next's place. The default button
  // becomes Finish or Next, whichever shows enabled.
  void SetWizButtons(DWORD flags);
  // PSM_SHOWWIZBUTTONS and PSM_ENABLEWIZBUTTONS: the buttons of `mask` shown or enabled as
  // `state` says.
  void ShowWizButtons(DWORD state, DWORD mask);
  void EnableWizButtons(DWORD state, DWORD mask);
  // PSM_SETFINISHTEXT: Finish with this text, shown, enabled and the default; Back and Next
  // hidden.
  void SetFinishText(const char* text);
  // PSM_CANCELTOCLOSE. Tabbed: Cancel disabled, OK reads "Close". Wizard: the work is done, so
  // Cancel reads "Close" and becomes the default button, and Finish is disabled.
  void CancelToClose();
  // The text of the button with this id (PSM_SETNEXTTEXT, PSM_SETBUTTONTEXT).
  void SetText(int id, const char* text);
  void EnableApply(bool enable);
  void EnableHelp(bool enable);

  // DM_SETDEFID and DM_GETDEFID.
  void SetDefault(int id);
  int DefaultId() const { return defaultId_; }

  // The button's window; NULL when the sheet has no such button.
  HWND Button(int id) const;
  // The id of a PSWIZB_ button; 0 for others.
  static int IdOfWizButton(DWORD button);

 private:
  struct State {
    std::unique_ptr<Window> window;
    std::string text;
    bool shown = true;
    bool enabled = true;
  };
  State* Find(int id);
  const State* Find(int id) const;
  void Add(HWND sheet, int id, const char* text, bool shown, bool enabled);
  // Puts the states of these buttons onto their windows (shown, enabled), leaving the others as
  // they are: a caller may have changed a button's window itself.
  void Update(std::initializer_list<int> ids);
  void UpdateAll();

  std::map<int, State> buttons_;
  bool wizard_ = false;
  bool hasFinish_ = false;    // Finish has a place of its own
  bool finishShown_ = false;  // Finish in Next's place
  int defaultId_ = 0;
};
