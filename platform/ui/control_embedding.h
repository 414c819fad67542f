// Embedding a control by class id: the contract between a control and the window that hosts it
// (docs/ui/control-embedding.md tells the whole story).
//
// A control is a component created in-process through the runtime (CoCreateInstance with
// CLSCTX_INPROC_SERVER) that offers IEmbeddedControl. Its host, on the user-interface thread:
//  1. creates it and gives it a site and a parent: CreateControlWindow makes the control's window
//     (a Window of platform/ui/window.h, so it has a handle and a widget) as a visible child of
//     the parent window, with the host's control id;
//  2. lays it out with SetWindowPos, after asking its size wishes with WM_GETMINMAXINFO sent to
//     the control's window: ptMinTrackSize and ptMaxTrackSize are the range the control can be
//     sized in, ptMaxSize the size it would like; the host fills its own limits before sending
//     and clamps what comes back;
//  3. talks to it through its interfaces (QueryInterface on the control) and hears from it
//     through its connection points (IConnectionPointContainer, advised by the host);
//  4. hands over the keyboard focus with TakeFocus; the control tells the site when the focus
//     enters or leaves it (OnFocusChange);
//  5. offers every key message meant for a window inside the control to TranslateAccelerator
//     before anything handles it; the control offers the keys it has no use for (Tab, Return,
//     Escape, the host's accelerators) to its site's TranslateAccelerator, which the host answers
//     by its own pre-translation;
//  6. ends it: DestroyControlWindow (the window goes, the control lets its site go), unadvises,
//     releases the control.
// ControlHost (platform/ui/control_host.h) is the host side of all this.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/window_types.h"

struct IControlSite;

struct IEmbeddedControl : IUnknown {
  // Makes the control's window as a visible child of parent at rect (parent's client
  // coordinates) with control id `id`, and keeps site (one reference) while the window lives.
  // *window receives its handle. E_INVALIDARG for a parent that is no window or a NULL window
  // pointer; E_UNEXPECTED when the control has a window already; E_FAIL when it could not be
  // made (*window is then NULL).
  virtual HRESULT CreateControlWindow(HWND parent, const RECT* rect, UINT id, IControlSite* site,
                                      HWND* window) = 0;
  // Destroys the window and releases the site. S_FALSE when there is no window.
  virtual HRESULT DestroyControlWindow() = 0;
  // The control's window (NULL before CreateControlWindow and after DestroyControlWindow).
  virtual HRESULT GetControlWindow(HWND* window) = 0;
  // Gives the keyboard focus to the control (the part of it that takes the focus).
  virtual HRESULT TakeFocus() = 0;
  // A key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) for a window inside the
  // control, before anything handled it. S_OK: the control used it and nothing else sees it;
  // S_FALSE: it goes its normal way.
  virtual HRESULT TranslateAccelerator(MSG* msg) = 0;
};
TAMSEL_INTERFACE(IEmbeddedControl, "{6F1C2A4E-8B3D-4E75-9A0C-52D7E4B1F3A8}")

struct IControlSite : IUnknown {
  // The window the control's window is a child of.
  virtual HRESULT GetHostWindow(HWND* window) = 0;
  // The keyboard focus entered (TRUE) or left (FALSE) the control. The host's parent window
  // hears of it as WM_NOTIFY NM_SETFOCUS or NM_KILLFOCUS from the control's window and id.
  virtual HRESULT OnFocusChange(BOOL gained) = 0;
  // A key the control has no use for: S_OK when the host used it (the control then drops it),
  // S_FALSE when the host left it too.
  virtual HRESULT TranslateAccelerator(MSG* msg) = 0;
};
TAMSEL_INTERFACE(IControlSite, "{0B8E5D71-3C6A-4F29-8E14-A97C2D5B60E3}")
