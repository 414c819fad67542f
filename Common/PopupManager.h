// The popup manager of the formatted-HTML components: small windows that show HTML, and the
// modal HTML message box. Created in-process by class id, one manager per process.
#pragma once

#include "platform/com/unknown.h"

// A popup's rectangle in screen pixels, laid out as the platform's RECT.
struct PopupRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// Popups are numbered from 10 per process. A text without "<p>" is shown as one 9-point Verdana
// paragraph. Help popups close at the next keystroke or click in the process; point popups at a
// click, Esc or when they lose the focus; info boxes only by Esc, their close box or menu, or
// RevokePopup.
struct IPopupManager : IUnknown {
  // Closes the popup; S_OK also when there is none.
  virtual HRESULT RevokePopup(LONG id) = 0;
  // Brings the popup to the front without activating it; S_OK in every case.
  virtual HRESULT ActivatePopup(LONG id) = 0;
  // Opens a popup of `style` at rect (screen pixels; it grows to its text, up to 300 pixels wide,
  // and stays on the screen). E_FAIL when it cannot be opened.
  virtual HRESULT OpenPopup(LPCSTR title, LPCSTR text, SHORT style, PopupRect rect, LONG* id) = 0;
  // Opens a point popup just under the mouse pointer (only rect's left and top are read) and
  // writes its final rectangle back. E_FAIL when it cannot be opened.
  virtual HRESULT PopupAtPoint(LPCSTR text, PopupRect* rect, LONG* id) = 0;
  // With *id naming an open popup: gives it the title, text (as it is), help request and data,
  // and sizes it again. Otherwise opens an info box and sets *id. The data object is held while
  // the box shows it. F1 in the box hands the help request to the help locator.
  virtual HRESULT ShowInfoBox(LPCSTR title, LPCSTR text, PopupRect rect, LPCSTR helpRequest,
                              IUnknown* data, LONG* id) = 0;
  // Opens a help popup at rect; S_OK.
  virtual HRESULT HelpPopup(LPCSTR text, PopupRect rect) = 0;
  // Runs the HTML message box modally. style: the message-box style bits (buttons, icon,
  // MB_HELP); helpTarget: what the help button opens (a web address, or empty). *result: the
  // button pressed, as MessageBox answers it.
  virtual HRESULT ShowMessage(LPCSTR html, LPCSTR caption, LONG style, LPCSTR helpTarget,
                              SHORT* result) = 0;
};
TAMSEL_INTERFACE(IPopupManager, "{564A1ACC-1428-11D1-A081-0000E80DAD52}")

// The popup manager's operations for scripts.
struct DPopupManager : IUnknown {
  // As IPopupManager::RevokePopup; 0.
  virtual SCODE Revoke(LONG id) = 0;
  // Opens a popup of `style` at (left, top) sized width by height, with the id asked for (0 or
  // negative: a new one); when a popup with that id is open it is only brought to the front. The
  // last four arguments are not used. The popup's id, 0 when it could not be opened.
  virtual LONG CreatePopup(LPCSTR title, LPCSTR text, SHORT style, LONG id, LONG left, LONG top,
                           LONG width, LONG height, LONG, LONG, LONG, LONG) = 0;
  // As IPopupManager::ActivatePopup; TRUE when the popup exists.
  virtual BOOL Activate(LONG id) = 0;
};
TAMSEL_INTERFACE(DPopupManager, "{175493C6-EF2E-4011-9D21-AD6991ADC9C0}")

// Popup styles.
constexpr SHORT kHelpPopup = 0;   // closes at the next key or click
constexpr SHORT kInfoBox = 1;     // a title bar and a close box; stays until closed
constexpr SHORT kPointPopup = 2;  // at the mouse pointer

inline constexpr CLSID CLSID_PopupManager = MakeGuid("{34D27140-8692-11CF-B348-00006E248512}");
