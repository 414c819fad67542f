// The desktop clipboard through data objects. What this process puts there stays its data object
// and is rendered when a reader asks (clipboard_formats.h names the MIME types it goes out as);
// what another program put there is read as a data object of formats.
#pragma once

#include "platform/ui/data_object.h"
#include "platform/ui/window_types.h"

// Puts the data object on the clipboard (a reference held until it is replaced); NULL empties
// the clipboard when this process owns it. CLIPBRD_E_CANT_OPEN without a user-interface thread.
HRESULT OleSetClipboard(IDataObject* data);
// A data object over what the clipboard holds now (*data NULL and S_FALSE when it is empty): this
// process's own data object, or the formats of another program's data read now.
HRESULT OleGetClipboard(IDataObject** data);
// Renders every form of this process's data object onto the clipboard now and lets the object go,
// so that the data stays available without it.
HRESULT OleFlushClipboard();
// S_OK when data is what this process put on the clipboard, S_FALSE when not.
HRESULT OleIsCurrentClipboard(IDataObject* data);
// Whether the clipboard offers the format (directly or through a desktop form).
BOOL IsClipboardFormatAvailable(UINT format);

// Change notification: a window of this layer given to AddClipboardFormatListener is sent
// WM_CLIPBOARDUPDATE (no arguments) each time the clipboard's contents change, until it is
// removed or destroyed. FALSE for other handles, for a window listening already (Add) or not
// listening (Remove).
constexpr UINT WM_CLIPBOARDUPDATE = 0x031D;
BOOL AddClipboardFormatListener(HWND hwnd);
BOOL RemoveClipboardFormatListener(HWND hwnd);
