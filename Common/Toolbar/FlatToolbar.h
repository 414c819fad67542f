// FlatToolbar: the toolbar of the system's windows and controls, a flat toolbar control built from
// a toolbar resource and two bitmaps (normal and hot, sharing a mask colour) of the module it is
// compiled into, with labels and tooltips from the string table ("label\ntooltip"), a row or a
// column of buttons, drop-down menus per button, and the chevron "more.." that stands for the
// buttons that do not fit (the hosting pane, ToolbarPane, decides which those are). While shown it
// asks its parent every 300 ms to bring the buttons' states up to date (WM_NOTIFY, code 0x500).
#pragma once

#include <string>

#include "Common/ValMap.h"
#include "platform/ui/colors.h"
#include "platform/ui/images.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar_control.h"

class FlatToolbar : public ToolbarControl {
 public:
  static constexpr UINT kChevronCommand = 30000;
  static constexpr int kChevronImage = 0;
  static constexpr UINT kStateQuery = 0x500;  // the WM_NOTIFY code of the state poll
  static constexpr UINT_PTR kPollTimer = 2;
  static constexpr UINT kPollMs = 300;
  static constexpr int kLabelMargin = 10;

  // resourceId names the toolbar resource and the bitmap of the normal images.
  FlatToolbar(UINT resourceId, UINT hotBitmapId, COLORREF mask, BOOL vertical);
  ~FlatToolbar() override;

  // Loads the toolbar resource (nothing happens when it is missing), makes the two image lists
  // and the window (child, visible, flat, tooltips, no divider; vertical and no-move-in-y when
  // vertical) at (0, 0) with size 0.
  void Create(HWND parent, UINT controlId);

  void AddButton(int image, UINT command, const char* label, const char* tooltip);
  // Two text rows under the images when set, none when not.
  void ShowText(BOOL show);
  void UpdateButtonWidth();
  // The rows a column needs, then the control's own sizing.
  void AutoSize();
  // The extent of the buttons that are shown or wait behind the chevron.
  SIZE CalcSize();

  int CommandToIndex(UINT command);
  int IndexToCommand(int index);
  // A negative index counts as 0.
  void MoveButton(UINT command, int index);
  struct ButtonInfo {
    int image = 0;
    BYTE state = 0;
    BYTE style = 0;
    DWORD_PTR data = 0;
    int width = 0;
  };
  ButtonInfo GetButtonInfo(UINT command);
  bool MenuHasCommand(UINT command);

  // Gives the button a drop-down menu that the toolbar owns (the button becomes a whole
  // drop-down); a menu given before is destroyed.
  void SetDropDownMenu(UINT command, HMENU menu);
  bool HasDropDownMenu(UINT command);
  // Shows the button's menu under it and destroys it afterwards (a menu is shown once); false
  // without a menu. A chosen command goes to the parent as WM_COMMAND.
  bool ShowDropDownMenu(UINT command);
  // Takes the whole-drop-down style off the button and destroys its menu.
  void RemoveDropDown(UINT command);

  // The menu of the commands behind the chevron, owned by the toolbar, filled by the pane.
  HMENU ChevronMenu() const { return chevronMenu_; }
  int WidestLabel() const { return widestLabel_; }
  bool Vertical() const { return vertical_; }
  // Stops the state poll (the pane does at its destruction).
  void StopTimer();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void OnCreate();
  void StartTimer();
  void MoveChevronLast();

  UINT resourceId_;
  UINT hotBitmapId_;
  COLORREF mask_;
  bool vertical_;
  std::vector<WORD> buttonIds_;
  int imageWidth_ = 16;
  int imageHeight_ = 15;
  HIMAGELIST normal_ = nullptr;
  HIMAGELIST hot_ = nullptr;
  ValMap<UINT, std::string> tooltips_;
  std::string shownTip_;  // the tip last asked for, which the tooltip record points at
  ValMap<UINT, HMENU> dropDowns_;
  HMENU chevronMenu_ = nullptr;
  int widestLabel_ = 0;
  int rows_ = 1;
  UINT_PTR timer_ = 0;
};
