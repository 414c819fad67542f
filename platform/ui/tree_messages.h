// The tree control's messages, records and notifications. Items are named by HTREEITEM handles
// that stay valid until the item is deleted; a deleted item's handle finds nothing.
#pragma once

#include "platform/ui/window_types.h"

struct TREEITEM__;
using HTREEITEM = TREEITEM__*;

inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;  // in: the text; out: a buffer of cchTextMax bytes
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

struct TVINSERTSTRUCT {
  HTREEITEM hParent;       // TVI_ROOT or NULL for a top-level item
  HTREEITEM hInsertAfter;  // TVI_FIRST, TVI_LAST or a sibling
  TVITEM item;
};

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEM = TV_FIRST + 0;  // lParam TVINSERTSTRUCT*; the new item or NULL
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;  // lParam the item, TVI_ROOT for all
constexpr UINT TVM_EXPAND = TV_FIRST + 2;      // wParam TVE_*, lParam the item
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;  // wParam TVGN_*, lParam the item
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;   // wParam TVGN_CARET, lParam the item or NULL
constexpr UINT TVM_GETITEM = TV_FIRST + 12;      // lParam TVITEM*
constexpr UINT TVM_SETITEM = TV_FIRST + 13;      // lParam TVITEM*
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;

constexpr WPARAM TVE_COLLAPSE = 0x0001;
constexpr WPARAM TVE_EXPAND = 0x0002;
constexpr WPARAM TVE_TOGGLE = 0x0003;

constexpr WPARAM TVGN_ROOT = 0x0000;
constexpr WPARAM TVGN_NEXT = 0x0001;
constexpr WPARAM TVGN_PREVIOUS = 0x0002;
constexpr WPARAM TVGN_PARENT = 0x0003;
constexpr WPARAM TVGN_CHILD = 0x0004;
constexpr WPARAM TVGN_CARET = 0x0009;

// Notifications (WM_NOTIFY codes) with an NMTREEVIEW record.
constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;

// TVC_ values of NMTREEVIEW::action for a selection change.
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
