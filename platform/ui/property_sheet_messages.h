// What a property sheet (property_sheet.h) and its pages say to each other: the notifications the
// sheet sends a page (WM_NOTIFY with a PSHNOTIFY whose hwndFrom is the sheet), the messages a page
// or the sheet's owner sends the sheet, the ids of the sheet's buttons and the dialog messages the
// sheet answers.
#pragma once

#include "platform/ui/window_types.h"

// The buttons of a sheet, as GetDlgItem(sheet, id) finds them. In a wizard the Finish button is
// the sheet's IDOK, so a dialog that runs as a one-page wizard addresses OK and Finish alike.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 1;  // IDOK

// Notifications to a page. The page answers through WM_NOTIFY's result.
constexpr UINT PSN_FIRST = 0U - 200U;
// The page becomes current. 0: shown; -1: skipped (the next page in the direction of travel is
// tried); a page id (PROPSHEETPAGE::pszTemplate): that page instead.
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
// The page is about to be left (another tab, Back, Next, Apply, OK). TRUE keeps it current.
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
// Apply or OK (lParam TRUE: the sheet closes after it); every page whose window exists hears it.
// PSNRET_NOERROR, PSNRET_INVALID (the page is shown and nothing closes) or
// PSNRET_INVALID_NOCHANGEPAGE.
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
// Cancel (lParam TRUE: by the close box); every page whose window exists hears it.
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
// Back or Next in a wizard. 0: the page before or after; -1: stay; a page id: that page.
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;
// Finish in a wizard. Non-zero keeps the wizard open.
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;
// Cancel (or Escape, or the close box) on the current page. TRUE keeps the sheet open.
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};

// Messages to the sheet.
constexpr UINT PSM_SETCURSEL = WM_USER + 101;   // wParam index, lParam HPROPSHEETPAGE (first)
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;  // wParam index, lParam HPROPSHEETPAGE (first)
constexpr UINT PSM_ADDPAGE = WM_USER + 103;     // lParam HPROPSHEETPAGE; the sheet owns it
constexpr UINT PSM_CHANGED = WM_USER + 104;     // wParam the page's window: it holds changes
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;    // to each page in turn until one answers
constexpr UINT PSM_UNCHANGED = WM_USER + 109;        // wParam the page's window: nothing to apply
constexpr UINT PSM_APPLY = WM_USER + 110;            // as the Apply button; TRUE when applied
constexpr UINT PSM_SETTITLE = WM_USER + 111;         // wParam 0 or PSH_PROPTITLE, lParam text
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;    // lParam PSWIZB_ flags
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;      // wParam PSBTN_
constexpr UINT PSM_SETCURSELID = WM_USER + 114;      // lParam a page id
constexpr UINT PSM_SETFINISHTEXT = WM_USER + 115;    // lParam text
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;  // lParam MSG*; TRUE when the sheet used it
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;  // NULL once a button ended the sheet
constexpr UINT PSM_INSERTPAGE = WM_USER + 119;          // wParam index, lParam HPROPSHEETPAGE
constexpr UINT PSM_SETHEADERTITLE = WM_USER + 125;      // wParam index, lParam text
constexpr UINT PSM_SETHEADERSUBTITLE = WM_USER + 127;   // wParam index, lParam text
constexpr UINT PSM_HWNDTOINDEX = WM_USER + 129;         // wParam a page's window; -1: none
constexpr UINT PSM_INDEXTOHWND = WM_USER + 130;         // wParam index
constexpr UINT PSM_PAGETOINDEX = WM_USER + 131;         // lParam HPROPSHEETPAGE
constexpr UINT PSM_INDEXTOPAGE = WM_USER + 132;         // wParam index
constexpr UINT PSM_IDTOINDEX = WM_USER + 133;           // lParam a page id
constexpr UINT PSM_INDEXTOID = WM_USER + 134;           // wParam index
// What PropertySheet answers for a modal sheet: -1 while the sheet runs.
constexpr UINT PSM_GETRESULT = WM_USER + 135;
constexpr UINT PSM_SETNEXTTEXT = WM_USER + 137;       // lParam text
constexpr UINT PSM_SHOWWIZBUTTONS = WM_USER + 138;    // wParam PSWIZB_ shown, lParam mask
constexpr UINT PSM_ENABLEWIZBUTTONS = WM_USER + 139;  // wParam PSWIZB_ enabled, lParam mask
constexpr UINT PSM_SETBUTTONTEXT = WM_USER + 140;     // wParam one PSWIZB_, lParam text

// Wizard buttons.
constexpr DWORD PSWIZB_BACK = 0x01;
constexpr DWORD PSWIZB_NEXT = 0x02;
constexpr DWORD PSWIZB_FINISH = 0x04;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x08;
constexpr DWORD PSWIZB_CANCEL = 0x10;

// Buttons of PSM_PRESSBUTTON.
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

// Dialog messages the sheet answers: the default button (the one Return presses).
constexpr UINT DM_GETDEFID = WM_USER + 0;  // MAKELONG(id, DC_HASDEFID)
constexpr UINT DM_SETDEFID = WM_USER + 1;  // wParam id
constexpr WORD DC_HASDEFID = 0x534B;
