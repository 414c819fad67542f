// Menus behind handles: built by code or loaded from resources, changed by position or command,
// and shown as popup menus (TrackPopupMenu) in the modal loop. The MF_ flags are in resources.h.
#pragma once

#include <string>

#include "platform/ui/images.h"
#include "platform/ui/resources.h"

struct HMENU__;
using HMENU = HMENU__*;

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the popups it holds. FALSE for an unknown handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A new menu with the module's menu template `id`; NULL when there is none.
HMENU LoadMenu(HINSTANCE module, UINT id);
// A new menu with the same entries (popups copied too).
HMENU DuplicateMenu(HMENU menu);

// Adds a command (MF_STRING: id and text), a separator (MF_SEPARATOR) or a popup (MF_POPUP:
// idOrPopup is the HMENU, which the menu then owns).
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
// Removes an entry; DeleteMenu destroys its popup, RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

int GetMenuItemCount(HMENU menu);
// The command id at a position; (UINT)-1 for a popup or no entry, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The entry's text; empty when there is none.
std::string GetMenuText(HMENU menu, UINT item, UINT flags);
// The entry's MF_ flags; (UINT)-1 when there is no such entry.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The previous check state (MF_CHECKED or MF_UNCHECKED); (DWORD)-1 when there is no entry.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The previous state (MF_ENABLED, MF_GRAYED); (BOOL)-1 when there is no entry.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// byPosition FALSE: item is a command id. (UINT)-1 clears the default.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// The pictures shown in the entry's check-mark place; the menu does not own them.
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);
// The size of a check mark: width in the low word, height in the high word.
LONG GetMenuCheckMarkDimensions();

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows the menu at (x, y) in screen pixels and waits, in the modal loop, until the user chose or
// dismissed it. With TPM_RETURNCMD returns the chosen command id (0 for none); otherwise posts
// WM_COMMAND with the id to owner and returns TRUE when something was chosen.
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* ignored);
