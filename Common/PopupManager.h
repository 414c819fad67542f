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

struct IPopupManager : IUnknown {
  virtual HRESULT RevokePopup(LONG id) = 0;
  virtual HRESULT ActivatePopup(LONG id) = 0;
  virtual HRESULT OpenPopup(LPCSTR title, LPCSTR text, SHORT style, PopupRect rect, LONG* id) = 0;
  virtual HRESULT PopupAtPoint(LPCSTR text, PopupRect* rect, LONG* id) = 0;
  virtual HRESULT ShowInfoBox(LPCSTR title, LPCSTR text, PopupRect rect, LPCSTR helpRequest,
                              IUnknown* data, LONG* id) = 0;
  virtual HRESULT HelpPopup(LPCSTR text, PopupRect rect) = 0;
  // Runs the HTML message box modally. style: the message-box style bits (buttons, icon,
  // MB_HELP); helpTarget: what the help button opens (a web address, or empty). *result: the
  // button pressed, as MessageBox answers it.
  virtual HRESULT ShowMessage(LPCSTR html, LPCSTR caption, LONG style, LPCSTR helpTarget,
                              SHORT* result) = 0;
};
TAMSEL_INTERFACE(IPopupManager, "{564A1ACC-1428-11D1-A081-0000E80DAD52}")

inline constexpr CLSID CLSID_PopupManager = MakeGuid("{34D27140-8692-11CF-B348-00006E248512}");
