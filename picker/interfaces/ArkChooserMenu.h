// The picker's context menu as its host sees it. Before the tree shows its menu, the control's
// window sends its parent WM_NOTIFY with an ArkChooserMenuNotify (code kArkChooserMenuNotify):
// the host may append entries of its own to the popup, with command ids below
// kArkChooserTreeCommandFirst (the tree's own lie above). An entry of the host chosen by the user
// goes to the parent as WM_COMMAND (the id in the low word, the control's window as lParam).
#pragma once

#include "platform/ui/menus.h"
#include "platform/ui/window_types.h"

inline constexpr UINT kArkChooserMenuNotify = 0xA5C0;
inline constexpr UINT kArkChooserTreeCommandFirst = 20000;

struct ArkChooserMenuNotify {
  NMHDR hdr;
  HMENU menu;   // the popup about to be shown
  BOOL onItem;  // the right click was on an item (else beside the items)
};
