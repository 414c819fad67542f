// The picker's numbers: its resources, timers and the notifications it sends its parent.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/types.h"

// Pictures: the item images (eight 16 x 16 images), the check-box state images (none,
// unchecked, checked), and the two check cursors (this item; the item with its branch).
constexpr UINT IDB_TREE_IMAGES = 535;
constexpr UINT IDB_STATE_IMAGES = 503;
constexpr UINT IDI_CHECK_ITEM = 505;
constexpr UINT IDI_CHECK_BRANCH = 511;
// The colour that stands for transparent in the pictures.
constexpr DWORD kMaskColour = 0x00FF00FF;

// Images of the normal list.
constexpr int kImagePlain = 0;
constexpr int kImageCategory = 1;
constexpr int kImageCategoryOpen = 2;
constexpr int kImageFirstObject = 3;  // types 2 to 6 in order
// Images of the state list.
constexpr int kStateUnchecked = 1;
constexpr int kStateChecked = 2;

// Timers of the tree: drag-hover expansion, retry of categories not yet cached, reconnection to
// the category cache.
constexpr UINT_PTR kTimerHoverExpand = 4000;
constexpr UINT kHoverExpandMs = 1000;
constexpr UINT_PTR kTimerRetryPending = 4001;
constexpr UINT kRetryPendingMs = 400;
constexpr int kMaxPendingRetries = 16;
constexpr UINT_PTR kTimerReconnect = 4002;
constexpr UINT kReconnectMs = 1500;
// The tree is built again, after a command, from the server it reconnected to; the user is told,
// after the command, that the server cannot be reached.
constexpr UINT_PTR kTimerRebuildAfterReconnect = 4003;
constexpr UINT_PTR kTimerServerUnreachable = 4004;

// WM_NOTIFY codes the tree sends its parent when it gains and loses the keyboard focus.
constexpr UINT kNotifyFocusGained = 1924;
constexpr UINT kNotifyFocusLost = 1925;

// The id SelectCategory takes to select the first top-level item (ArkID_NoSelection, in the
// picker's interface, selects none).
inline constexpr GUID kSelectFirstItem = MakeGuid("{896BE480-B14B-11D4-BDA4-00C0F01CA6A0}");
// The id of a selection request that admits any item.
inline constexpr GUID kAnyItem = MakeGuid("{31DB1D77-34FF-4F65-B9B9-58AA45935617}");

// A property whose change refreshes an item, besides its name, icon and rights.
inline constexpr GUID kPropRefreshesItem = MakeGuid("{4986C782-E387-4CDE-8C8B-444D2B2E3207}");

// Text of the item shown while the category cache does not answer.
constexpr char kConnectingText[] = "Connecting to category manager.";
// Text colour of items owned by the system (their rights' owner is OwnerID_Stock).
constexpr DWORD kStockItemColour = 0x00996666;

// ---- The control, its pane and their commands.

// The pane's window id inside the control, and the toolbar pane's inside the pane.
constexpr UINT kPaneWindowId = 3826;
constexpr UINT kToolbarWindowId = 0xE800;
// The first id the pane gives its other children.
constexpr UINT kFirstChildId = 10;

// The toolbar: its layout and normal picture strip, its hot strip; 14 x 13 pixel buttons.
constexpr UINT IDR_PICKER_TOOLBAR = 531;
constexpr UINT IDB_PICKER_TOOLBAR_HOT = 532;

// Commands (their strings give "name\ntooltip"; those with pictures show them in menus).
constexpr UINT ID_CREATE_CATEGORY = 22776;
constexpr UINT ID_RENAME = 22777;
constexpr UINT ID_REMOVE = 22778;
constexpr UINT ID_INCLUDE_EXCLUDE = 22779;
constexpr UINT ID_CREATE_TOPLEVEL = 22780;
constexpr UINT ID_COPY = 22782;
constexpr UINT ID_PASTE = 22783;
constexpr UINT ID_CHECK_BRANCH = 32789;
constexpr UINT ID_UNCHECK_BRANCH = 32790;
constexpr UINT ID_CHECK_ALL = 32791;

// The context menu and its popups by position.
constexpr UINT IDR_CONTEXT_MENU = 504;
constexpr int kPopupOnItem = 0;
constexpr int kPopupBesideItems = 1;
constexpr int kPopupCheckOn = 2;
constexpr int kPopupCheckOff = 3;
constexpr char kNoActionsText[] = "<No actions available at this time>";

// The New category dialog: the name, the prompt (an HTML button), its picture; the prompt text.
constexpr UINT IDD_NEW_CATEGORY = 203;
constexpr int IDC_NEW_NAME = 221;
constexpr int IDC_NEW_PROMPT = 510;
constexpr UINT IDI_NEW_CATEGORY = 512;
constexpr UINT IDS_NEW_CATEGORY_PROMPT = 32792;

// The removal confirmation: its text (an HTML button), its two boxes, its picture, its texts.
constexpr UINT IDD_FORGET_CONFIRM = 209;
constexpr int IDC_FORGET_TEXT = 207;
constexpr int IDC_REMOVE_DOCUMENTS = 209;
constexpr int IDC_REMOVE_EVERYWHERE = 200;
constexpr UINT IDI_FORGET_CONFIRM = 212;
constexpr UINT IDS_OBJECT_LAST_REFERENCE = 201;
constexpr UINT IDS_ITEMS_LAST_REFERENCE = 202;
constexpr UINT IDS_CATEGORY_REMOVAL = 205;
constexpr UINT IDS_CATEGORY_LAST_REFERENCE = 206;
constexpr UINT IDS_OBJECT_REMOVAL = 207;
constexpr UINT IDS_ITEMS_REMOVAL = 208;

// The session the tree opens when it finds the server gone; what it tells the user when the
// server cannot be reached again.
constexpr char kPickerSessionName[] = "Tamsel Category Picker";
constexpr char kServerUnreachableText[] =
    "The category database server cannot be reached, so this was not done. Try again in a "
    "moment.";
constexpr char kServerUnreachableCaption[] = "Category database";

// "Renaming was not successful.  ..." and its caption.
constexpr UINT IDS_RENAME_FAILED = 550;
constexpr char kRenameFailureCaption[] = "Rename failure";

// The control's names in the registry.
constexpr UINT IDS_PICKER_TYPE_NAME = 1;
