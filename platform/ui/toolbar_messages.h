// The toolbar control's records, styles, messages and notifications (toolbar_control.h).
#pragma once

#include "platform/ui/window_types.h"

struct TBBUTTON {
  int iBitmap;  // image index; for a separator, its width in pixels (0: the default 8)
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;  // index of the control's string (TB_ADDSTRING), or -1
};

// Button states.
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr BYTE TBSTATE_WRAP = 0x20;

// Button styles.
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr BYTE BTNS_CHECK = 0x02;
constexpr BYTE BTNS_GROUP = 0x04;
constexpr BYTE BTNS_DROPDOWN = 0x08;
constexpr BYTE BTNS_AUTOSIZE = 0x10;
constexpr BYTE BTNS_NOPREFIX = 0x20;
constexpr BYTE BTNS_SHOWTEXT = 0x40;
constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;

// Control styles (window style bits of the toolbar).
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NOMOVEY = 0x0002;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_NODIVIDER = 0x0040;
constexpr DWORD CCS_VERT = 0x0080;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;

// Extended styles (TB_SETEXTENDEDSTYLE).
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
constexpr DWORD TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x0010;

// TB_GETBUTTONINFO and TB_SETBUTTONINFO.
constexpr DWORD TBIF_IMAGE = 0x0001;
constexpr DWORD TBIF_TEXT = 0x0002;
constexpr DWORD TBIF_STATE = 0x0004;
constexpr DWORD TBIF_STYLE = 0x0008;
constexpr DWORD TBIF_LPARAM = 0x0010;
constexpr DWORD TBIF_COMMAND = 0x0020;
constexpr DWORD TBIF_SIZE = 0x0040;
constexpr DWORD TBIF_BYINDEX = 0x80000000;

struct TBBUTTONINFO {
  UINT cbSize;
  DWORD dwMask;
  int idCommand;
  int iImage;
  BYTE fsState;
  BYTE fsStyle;
  WORD cx;
  DWORD_PTR lParam;
  LPSTR pszText;
  int cchText;
};

// Messages. "index" is a button's position, "command" its command id.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;     // wParam command, lParam enable
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;      // wParam command, lParam check
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;      // wParam command, lParam press
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;       // wParam command, lParam hide
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;  // wParam command
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
constexpr UINT TB_SETSTATE = WM_USER + 17;      // wParam command, lParam state
constexpr UINT TB_GETSTATE = WM_USER + 18;      // wParam command; -1 when there is none
constexpr UINT TB_ADDBUTTONS = WM_USER + 20;    // wParam count, lParam TBBUTTON*
constexpr UINT TB_INSERTBUTTON = WM_USER + 21;  // wParam index, lParam TBBUTTON*
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;  // wParam index
constexpr UINT TB_GETBUTTON = WM_USER + 23;     // wParam index, lParam TBBUTTON*
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;  // -1 when there is none
constexpr UINT TB_ADDSTRING = WM_USER + 28;       // lParam the text; the new string's index, or -1
constexpr UINT TB_GETITEMRECT = WM_USER + 29;     // wParam index, lParam RECT*
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;  // lParam MAKELONG(cx, cy)
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;  // lParam MAKELONG(cx, cy)
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_SETROWS = WM_USER + 39;  // wParam MAKEWPARAM(rows, larger), lParam RECT* out
constexpr UINT TB_GETROWS = WM_USER + 40;
constexpr UINT TB_SETINDENT = WM_USER + 47;     // wParam pixels before the first button
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;  // lParam HIMAGELIST; the previous one
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETRECT = WM_USER + 51;  // wParam command, lParam RECT*
constexpr UINT TB_SETHOTIMAGELIST = WM_USER + 52;
constexpr UINT TB_GETHOTIMAGELIST = WM_USER + 53;
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;   // MAKELONG(cx, cy)
constexpr UINT TB_SETBUTTONWIDTH = WM_USER + 59;  // lParam MAKELONG(min, max)
constexpr UINT TB_SETMAXTEXTROWS = WM_USER + 60;
constexpr UINT TB_GETTEXTROWS = WM_USER + 61;
constexpr UINT TB_GETBUTTONINFO = WM_USER + 65;  // wParam command (or index), lParam info
constexpr UINT TB_SETBUTTONINFO = WM_USER + 66;
constexpr UINT TB_HITTEST = WM_USER + 69;           // lParam POINT*; the index, negative for none
constexpr UINT TB_MOVEBUTTON = WM_USER + 82;        // wParam old index, lParam new index
constexpr UINT TB_GETMAXSIZE = WM_USER + 83;        // lParam SIZE*: all visible buttons together
constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;  // lParam the style; the previous one
constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;

// Notifications to the parent.
constexpr UINT TBN_FIRST = static_cast<UINT>(-700);
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;
constexpr LRESULT TBDDRET_DEFAULT = 0;
constexpr LRESULT TBDDRET_NODEFAULT = 1;

struct NMTOOLBAR {
  NMHDR hdr;
  int iItem;  // the command
  TBBUTTON tbButton;
  int cchText;
  LPSTR pszText;
  RECT rcButton;  // in the toolbar's client coordinates
};

// The text of a tooltip, asked of the toolbar itself with WM_NOTIFY (hdr.idFrom: the command).
// Both codes ask the same; a toolbar that does not answer asks its parent. The answer is
// lpszText when set, else szText.
constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFOA;

struct NMTTDISPINFO {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
