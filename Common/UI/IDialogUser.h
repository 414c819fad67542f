// The dialog user of a user-interface thread and the representatives of controls' modeless
// dialogs: a control that shows a dialog finds its thread's dialog user (through PanelExchange,
// under the thread id) and registers its representative for the dialog's window; the dialog then
// takes part in the thread's keyboard pre-translation.
#pragma once

#include "platform/com/messages.h"
#include "platform/com/unknown.h"

struct IDialogUser : IUnknown {
  // Registers the representative (asked for IDialogRep) for the dialog's window. S_OK; E_FAIL
  // when the window already has a representative or is no window of the thread; E_UNEXPECTED on
  // any other failure.
  virtual HRESULT RegisterDialog(IUnknown* representative, HWND dialog) = 0;
  // S_OK when the window had a representative (now released); E_FAIL when not.
  virtual HRESULT UnregisterDialog(HWND dialog) = 0;
};
TAMSEL_INTERFACE(IDialogUser, "{FD1BB892-71F4-40DA-A93B-7A5C1A91C6F3}")

// The representative's pre-translation: S_OK when its dialog used the message, S_FALSE when not.
// (It has an id of its own: the one given to IDialogUser above names the dialog user.)
struct IDialogRep : IUnknown {
  virtual HRESULT PreTranslate(MSG* msg) = 0;
};
TAMSEL_INTERFACE(IDialogRep, "{2E4B7D90-6A13-4C58-9F02-B81D5C3E7A46}")
