// Dialog templates written in C++: the caption, size and controls of a dialog in dialog units,
// with the control ids the code addresses them by.
//
//   const DialogTemplate kNewCategory = {
//     "New category name", 288, 164,
//     {{DialogItem::Edit, 221, "", 10, 120, 200, 14},
//      {DialogItem::DefPushButton, IDOK, "&Create it", 220, 120, 60, 14},
//      {DialogItem::PushButton, IDCANCEL, "Cancel", 220, 140, 60, 14},
//      {DialogItem::Embedded, 510, "", 10, 10, 270, 100, 0, CLSID_MarkupKnob, kPromptData}}};
//
// A dialog unit is a quarter of the dialog font's average character width across and an eighth of
// its height down (dialog_units.h).
#pragma once

#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/ui/window_types.h"

struct DialogItem {
  enum Kind {
    Static,         // text (SS_LEFT unless style says otherwise)
    Icon,           // a static showing an icon (STM_SETICON)
    Edit,           // tab stop, border
    PushButton,     // tab stop
    DefPushButton,  // tab stop; Return presses it
    CheckBox,       // BS_AUTOCHECKBOX, tab stop
    RadioButton,    // BS_AUTORADIOBUTTON
    GroupBox,
    ListBox,   // tab stop, LBS_NOTIFY
    ComboBox,  // tab stop, CBS_DROPDOWNLIST unless style says CBS_DROPDOWN
    TreeView,  // tab stop
    Progress,  // a progress bar
    Embedded,  // a control created by class id (control_embedding.h)
  };
  Kind kind;
  int id;
  std::string text;
  short x, y, cx, cy;  // dialog units
  DWORD style = 0;     // added to the kind's own style bits
  CLSID clsid{};       // Embedded: the control's class
  // Embedded: bytes the control is initialised with (IPersistStreamInit::Load on a memory stream
  // holding them) before its window is made; empty: InitNew when the control persists so.
  std::string initData = {};
};

// Dialog styles.
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;

struct DialogTemplate {
  std::string caption;
  short cx, cy;  // dialog units
  std::vector<DialogItem> items;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  int pointSize = 8;  // of the dialog font, whose family is the desktop's
};
