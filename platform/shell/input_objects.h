// The interfaces through which the web browser's side bar talks to what it hosts: the hosted
// object is given its site (IObjectWithSite), takes the keyboard when the bar activates it and
// answers whether it holds the focus (IInputObject), and tells the site when the focus enters or
// leaves it (IInputObjectSite). Declarations only; the side-bar host (platform/shell) and the
// components it hosts implement them.
#pragma once

#include "platform/com/messages.h"
#include "platform/com/unknown.h"

struct IObjectWithSite : IUnknown {
  // Keeps the site (NULL lets the previous one go).
  virtual HRESULT SetSite(IUnknown* site) = 0;
  // The site's interface; E_FAIL without a site.
  virtual HRESULT GetSite(REFIID iid, void** out) = 0;
};
TAMSEL_INTERFACE(IObjectWithSite, "{FC4801A3-2BA9-11CF-A229-00AA003D7352}")

struct IInputObject : IUnknown {
  // A non-zero activate gives the object the keyboard focus. S_OK.
  virtual HRESULT UIActivateIO(BOOL activate, MSG* msg) = 0;
  // S_OK while the object holds the keyboard focus, S_FALSE when not.
  virtual HRESULT HasFocusIO() = 0;
  // A key message for the object: S_OK when it used it, S_FALSE when not.
  virtual HRESULT TranslateAcceleratorIO(MSG* msg) = 0;
};
TAMSEL_INTERFACE(IInputObject, "{68284FAA-6A48-11D0-8C78-00C04FD918B4}")

struct IInputObjectSite : IUnknown {
  // The focus entered (TRUE) or left (FALSE) the object `object`.
  virtual HRESULT OnFocusChangeIS(IUnknown* object, BOOL gained) = 0;
};
TAMSEL_INTERFACE(IInputObjectSite, "{F1DB8392-7331-11D0-8C99-00A0C92DBFE8}")
