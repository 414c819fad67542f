// HintDesk's note server: hover notes on windows, shown as popups at the pointer (Common/
// PopupManager.h) after the pointer has rested on the window for 300 ms, hidden when it leaves or
// a button is pressed. The host registers notes under the window's handle and relays the
// window's mouse messages, in the manner of a tooltip control. A window divided into items answers
// WM_NOTEHITTEST. Created in-process by class id; used on the creating thread.
#pragma once

#include "platform/com/messages.h"
#include "platform/com/unknown.h"
#include "platform/ui/draw/gdi.h"

struct INoteServer : IUnknown {
  // Replaces the text of note `key` (a window handle), or creates the note with it. E_FAIL when
  // it could not be created.
  virtual HRESULT SetNoteText(UINT key, LPCSTR text) = 0;
  // Finds or creates note `key` (E_FAIL when it could not be created), then replaces the text of
  // its item `itemId`, or adds the item.
  virtual HRESULT AddToNote(UINT key, LONG itemId, LPCSTR text) = 0;
  // Removes the item; when it is the note's current item the note has none (-1) until the window
  // is asked again. E_FAIL for an unknown note.
  virtual HRESULT RemoveFromNote(UINT key, LONG itemId) = 0;
  // Removes every item of the note; E_FAIL for an unknown note.
  virtual HRESULT ClearNote(UINT key) = 0;
  // A message of the noted window: button presses and releases and WM_KILLFOCUS hide the note;
  // WM_MOUSEMOVE (msg->pt: the pointer in screen pixels) schedules or keeps it. S_OK while the
  // message's window exists; S_FALSE, and its note is dropped, when it does not.
  virtual HRESULT RelayEvent(MSG* msg) = 0;
};
TAMSEL_INTERFACE(INoteServer, "{564A1AD4-1428-11D1-A081-0000E80DAD52}")

inline constexpr CLSID CLSID_NoteServer = MakeGuid("{AAEBCC6C-E445-11D1-A25B-000000000000}");

// Sent to a noted window that has items, with wParam 0 and lParam a NoteHitTest: the window
// answers the id of the item under the point (0 or less for none) and may store a new region
// (screen pixels) covering that item, which the server takes over.
constexpr UINT WM_NOTEHITTEST = 0x4001;

struct NoteHitTest {
  int x;  // the pointer, screen pixels
  int y;
  HRGN region;  // NULL on entry
};
