// Property sheets: pages made from dialog templates, shown as tabs with OK, Cancel and Apply, or
// as a wizard with Back, Next (or Finish) and Cancel, modally or modelessly.
//
//   PropertyPage general(&kGeneralPage), advanced(&kAdvancedPage);  // property_page.h
//   HPROPSHEETPAGE pages[] = {general.CreatePage(), advanced.CreatePage()};
//   PROPSHEETHEADER sheet;
//   sheet.hwndParent = owner;
//   sheet.pszCaption = "Clip";
//   sheet.dwFlags = PSH_PROPTITLE;
//   sheet.nPages = 2;
//   sheet.phpage = pages;
//   if (PropertySheet(&sheet) > 0) ...;  // something was applied
//
// The sheet talks to its pages with PSN_ notifications and hears from them through PSM_ messages
// sent to the sheet's window, the pages' parent (property_sheet_messages.h):
// - a tabbed sheet: a page that holds changes sends PSM_CHANGED, which enables Apply; Apply and
//   OK send PSN_KILLACTIVE to the current page (TRUE keeps it and nothing is applied), then
//   PSN_APPLY to every page whose window exists; OK then closes the sheet. Cancel (Escape, the
//   close box) asks the current page with PSN_QUERYCANCEL, sends PSN_RESET to every page whose
//   window exists and closes the sheet. Changing tabs sends PSN_KILLACTIVE to the page left and
//   PSN_SETACTIVE to the one shown.
// - a wizard (PSH_WIZARD): Back and Next ask the current page with PSN_WIZBACK and PSN_WIZNEXT,
//   then move as a tab change does; Finish asks with PSN_WIZFINISH and closes. Pages choose the
//   enabled buttons with PSM_SETWIZBUTTONS (Finish takes Next's place). A page that is the whole
//   wizard sets Finish's text (PSM_SETFINISHTEXT, which hides Back and Next) and, once its work
//   is done, turns Cancel into "Close" (PSM_CANCELTOCLOSE). PSH_HEADER draws a white band across
//   the top of the sheet with the header bitmap at its left.
//
// Pages' windows are made when the page is first shown (PSP_PREMATURE: with the sheet); a page
// made is kept until the sheet goes. Keys go through the layer's pre-translation, so a modeless
// sheet's keyboard works without a loop of its own: Return presses the default button (unless
// the focused control wants it) and Escape presses Cancel; with the tab bar focused, the arrow
// keys change tabs.
//
// Everything runs on the user-interface thread.
#pragma once

#include "platform/ui/images.h"
#include "platform/ui/property_sheet_messages.h"

struct DialogTemplate;
class PropertyPage;
struct PROPSHEETPAGE;

struct HPROPSHEETPAGE__;
using HPROPSHEETPAGE = HPROPSHEETPAGE__*;

// A page's callback: PSPCB_ADDREF when its handle is made, PSPCB_CREATE before its window is made
// (0 refuses the window: the page leaves the sheet), PSPCB_RELEASE when its handle goes. hwnd is
// NULL; page is the handle's copy of the record.
using LPFNPSPCALLBACK = UINT (*)(HWND hwnd, UINT message, PROPSHEETPAGE* page);
// The sheet's callback: PSCB_INITIALIZED once the sheet and its first page are up, and
// PSCB_BUTTONPRESSED (lParam PSBTN_OK, _FINISH, _APPLYNOW or _CANCEL) before the sheet acts on a
// button. The answer is not used.
using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT message, LPARAM lParam);
// What a property-sheet extension hands each page it adds to (IShellPropSheetExt::AddPages):
// TRUE when the sheet took the page (it then owns the handle).
using LPFNADDPROPSHEETPAGE = BOOL (*)(HPROPSHEETPAGE page, LPARAM lParam);

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USEHICON = 0x0002;
constexpr DWORD PSP_USEICONID = 0x0004;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;
constexpr DWORD PSP_USEREFPARENT = 0x0040;
constexpr DWORD PSP_USECALLBACK = 0x0080;
constexpr DWORD PSP_PREMATURE = 0x0400;
constexpr DWORD PSP_USEHEADERTITLE = 0x1000;
constexpr DWORD PSP_USEHEADERSUBTITLE = 0x2000;

constexpr UINT PSPCB_ADDREF = 0;
constexpr UINT PSPCB_RELEASE = 1;
constexpr UINT PSPCB_CREATE = 2;

struct PROPSHEETPAGE {
  DWORD dwSize = sizeof(PROPSHEETPAGE);
  DWORD dwFlags = PSP_DEFAULT;
  // The module whose resources hold the template (pszTemplate) and the icon (pszIcon).
  HINSTANCE hInstance = nullptr;
  // The template's id in hInstance's resources, and the page's id that wizard navigation and
  // PSM_SETCURSELID name (a page given by pResource may carry one too).
  UINT pszTemplate = 0;
  // PSP_DLGINDIRECT: the template itself; it must outlive the page's handle.
  const DialogTemplate* pResource = nullptr;
  HICON hIcon = nullptr;  // PSP_USEHICON: the tab's icon (the caller keeps it)
  UINT pszIcon = 0;       // PSP_USEICONID: an icon id in hInstance's resources
  // PSP_USETITLE: the tab's text in place of the template's caption.
  const char* pszTitle = nullptr;
  // The page's code, whose window procedure is the page's dialog procedure; it must outlive the
  // page's window. NULL: the page shows its template and nothing more.
  PropertyPage* pPage = nullptr;
  LPARAM lParam = 0;
  LPFNPSPCALLBACK pfnCallback = nullptr;    // PSP_USECALLBACK
  UINT* pcRefParent = nullptr;              // PSP_USEREFPARENT: one more while the handle lives
  const char* pszHeaderTitle = nullptr;     // PSP_USEHEADERTITLE: shown in the header band
  const char* pszHeaderSubTitle = nullptr;  // PSP_USEHEADERSUBTITLE
};

constexpr DWORD PSH_DEFAULT = 0x00000000;
constexpr DWORD PSH_PROPTITLE = 0x00000001;  // the caption becomes "<caption> Properties"
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_USEICONID = 0x00000004;
constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;    // ppsp holds records, not handles
constexpr DWORD PSH_WIZARDHASFINISH = 0x00000010;  // Finish has a place of its own beside Next
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_USEPSTARTPAGE = 0x00000040;  // pStartPage names the first page by its title
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_USECALLBACK = 0x00000100;
constexpr DWORD PSH_HASHELP = 0x00000200;  // a Help button, enabled for pages with PSP_HASHELP
constexpr DWORD PSH_MODELESS = 0x00000400;
constexpr DWORD PSH_HEADER = 0x00080000;  // wizards: the header band with hbmHeader

constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_BUTTONPRESSED = 3;

struct PROPSHEETHEADER {
  DWORD dwSize = sizeof(PROPSHEETHEADER);
  DWORD dwFlags = PSH_DEFAULT;
  // The owner: the sheet is centred on it and, when modal, keeps it from input.
  HWND hwndParent = nullptr;
  HINSTANCE hInstance = nullptr;  // the module of pszIcon
  HICON hIcon = nullptr;          // PSH_USEHICON: the window's icon
  UINT pszIcon = 0;               // PSH_USEICONID
  const char* pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
  const char* pStartPage = nullptr;            // PSH_USEPSTARTPAGE
  const PROPSHEETPAGE* ppsp = nullptr;         // PSH_PROPSHEETPAGE: nPages records
  const HPROPSHEETPAGE* phpage = nullptr;      // otherwise nPages handles; the sheet owns them
  PFNPROPSHEETCALLBACK pfnCallback = nullptr;  // PSH_USECALLBACK
  // PSH_HEADER: the bitmap at the left of the header band, which is as tall as it (64 pixels
  // without one); the caller keeps it while the sheet lives.
  HBITMAP hbmHeader = nullptr;
};

// A page's handle from its record (copied, with its texts). NULL when the template cannot be
// found. The handle goes with the sheet that takes it, or with DestroyPropertySheetPage.
HPROPSHEETPAGE CreatePropertySheetPage(const PROPSHEETPAGE* page);
// Destroys a handle no sheet took (its window too, if it has one). FALSE for an unknown handle.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);

// Shows the sheet. Modal (the default): runs the modal loop until OK, Finish, Cancel or the close
// box ends it, destroys it and answers 1 when OK or Finish closed it or an Apply succeeded, 0
// when nothing was applied, -1 when it could not be shown (no page, or not the user-interface
// thread); the page handles go in every case. PSH_MODELESS: answers the sheet's window as an
// INT_PTR (0 when it could not be made) and returns at once; the sheet stays until its owner
// destroys it with DestroyWindow (a button that ends it leaves PSM_GETCURRENTPAGEHWND NULL).
INT_PTR PropertySheet(const PROPSHEETHEADER* header);

// Runs the modal loop with a modeless sheet, the thread serving its calls and messages meanwhile,
// until a button ends the sheet: IDOK for OK or Finish, IDCANCEL for Cancel, Escape or the close
// box (also when the sheet is destroyed or a WM_QUIT arrives, which is kept for the loop
// outside). A sheet a button ended while no loop ran answers at once. The sheet stays, its page
// current again, so the caller may work and run the loop once more. -1 for a window that is no
// modeless sheet.
INT_PTR RunPropertySheetLoop(HWND sheet);
