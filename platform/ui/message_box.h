// The message box of this layer: a modal box with the usual buttons, default button and icon of
// the MB_ style bits, answering IDOK, IDCANCEL, IDYES ... like MessageBox. It runs in the modal
// loop (modal_loop.h), so the thread keeps serving calls while it is shown.
#pragma once

#include "platform/base/messagebox.h"

// Shows the box above owner's window (none when owner is NULL) and returns the button pressed;
// closing it without a button answers IDCANCEL when it has a Cancel button, else its last
// button (OK, No). MB_HELP adds no button here.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Makes ShowMessageBox the hook of MessageBox when the default hook is in place (a hook the
// program or a test installed stays).
void InstallMessageBox();
