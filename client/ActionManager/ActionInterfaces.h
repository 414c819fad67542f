// Actions between controls and their hosts. A control (the picker, the search and annotation
// controls) never calls its host: it fires what the user did as an action (a GUID naming the
// kind, the selection as a set of GUIDs, sometimes a data object) through its IActionNotify and
// IActionConfirm connection points, to which the host connects one ActionSinker. The other way,
// the host's ActionManager finds the control that performs an action on an object through the
// object's or the category's IActionHandler, and hands it the object through IActionControl.
#pragma once

#include "client/ActionManager/IHostIdentity.h"
#include "platform/com/unknown.h"
#include "store/interfaces/PelItem.h"

// Fired by controls after the fact; implemented by the host's sink.
struct IActionNotify : IUnknown {
  // An action happened. selection: normally an IIdBag of the selected items' GUIDs; data: an
  // optional data object (NULL when the control gives none).
  virtual HRESULT Notify(IUnknown* selection, GUID action, IUnknown* data) = 0;
  // Data was dropped on the control and the host is to import it. targets: what the data was
  // dropped on (the picker gives an IGuidList of the target category; NULL when the control
  // names none). *effectOut: the effect of the drop.
  virtual HRESULT Drop(IUnknown* targets, IUnknown* data, DWORD effect, DWORD* effectOut) = 0;
};
TAMSEL_INTERFACE(IActionNotify, "{F4C53950-7319-4D83-A873-5C05F7105959}")

// Called by controls before they act; implemented by the host's sink, connected before
// IActionNotify.
struct IActionConfirm : IUnknown {
  // May the action go ahead? S_OK done or allowed; S_FALSE refused (the sink told the user);
  // PEL_S_NOTHANDLED (0x00008016) this host does not handle the kind.
  virtual HRESULT Confirm(IUnknown* selection, GUID action, IUnknown* data) = 0;
  // The drop effect the host would apply to a data object dragged over the control: *allowed is
  // narrowed in place, *effect is the effect. targets as for IActionNotify::Drop.
  virtual HRESULT GetDropEffect(IUnknown* targets, IUnknown* data, DWORD* allowed,
                                DWORD* effect) = 0;
};
TAMSEL_INTERFACE(IActionConfirm, "{D89AF21E-633B-4BA4-8B80-B485EAE59673}")

// Served by action handler classes installed on objects or categories; handlers aggregated into
// a category of the database server are asked across processes (actions.idl).
struct IActionHandler : IUnknown {
  // The class of the control that performs the action, for a host of that identity;
  // PEL_E_ACTIONNOTHANDLED (0x80008011) for an action it does not know.
  virtual HRESULT GetOCXClsidFor(GUID action, IHostIdentity* identity, CLSID* clsid) = 0;
  // The description of the action's part `index`: its kind and a task-allocated text. The
  // system's handlers describe nothing (PEL_E_WRONGKIND).
  virtual HRESULT DescribeAction(GUID action, LONG index, GUID* kind, char** text) = 0;
  // S_OK when the handler performs the action, PEL_E_WRONGKIND when not.
  virtual HRESULT HandlesAction(GUID action) = 0;
  // Gives the handler the context it acts in (S_OK; the system's handlers keep nothing).
  virtual HRESULT SetHandlerContext(IUnknown* context) = 0;
};
TAMSEL_INTERFACE(IActionHandler, "{7D3659C2-5233-11D3-BD4B-00C0F01CA6A0}")

// Offered by a control that the action manager can start.
struct IActionControl : IUnknown {
  // The identity of the host that shows the control.
  virtual HRESULT SetHostIdentity(IHostIdentity* identity) = 0;
  // The object the action is about (may be NULL).
  virtual HRESULT SetObject(IPelItem* object) = 0;
  // Two numbers a host may give the control; the system's controls take no parameters (S_OK).
  virtual HRESULT SetParameter(LONG a, LONG b) = 0;
};
TAMSEL_INTERFACE(IActionControl, "{1FC6BC60-85B1-11D3-88EF-00C0F01CA6A0}")

// The kinds of action controls fire.
// The selection moved (the picker: one category); hosts treat the second like the first.
inline constexpr GUID ActionID_SelectionChanged =
    MakeGuid("{5B9E2397-8DDC-453A-A473-157516A51722}");
inline constexpr GUID ActionID_SelectionSet = MakeGuid("{AB2C0BE3-BCF0-448B-A970-89DA85F91062}");
inline constexpr GUID ActionID_FocusGained = MakeGuid("{2A4E9708-B508-41B0-8AD3-47A5DCC3AB56}");
// An item was updated: a category (in the picker's mode 2), or anything else.
inline constexpr GUID ActionID_ItemUpdated = MakeGuid("{440142E1-0B58-4588-A2A1-48F138CFAECA}");
inline constexpr GUID ActionID_ItemUpdatedOther =
    MakeGuid("{09600A3C-B504-410B-83DE-028463C4E5CD}");
// A category became marked (its check state set), or stopped being marked.
inline constexpr GUID ActionID_Marked = MakeGuid("{33B6A0E0-B086-11D4-BDA4-00C0F01CA6A0}");
inline constexpr GUID ActionID_Unmarked = MakeGuid("{9CC95220-B087-11D4-BDA4-00C0F01CA6A0}");
// Notified: import the data object; paste the clipboard; remove the selection.
inline constexpr GUID ActionID_ImportData = MakeGuid("{8E4D6A3E-02E2-4539-9436-EB73EED4F9F6}");
inline constexpr GUID ActionID_Paste = MakeGuid("{6051DAF0-8D85-494B-9F8B-B7229AD7A160}");
inline constexpr GUID ActionID_Remove = MakeGuid("{0F1B4EC4-A851-4903-AC2E-54FF8D9450DF}");
// Confirmed: remove the selected items; delete the selected files.
inline constexpr GUID ActionID_RemoveItems = MakeGuid("{90A6E9A7-ECE6-4E8B-8F3C-A42D18A42E7A}");
inline constexpr GUID ActionID_DeleteFiles = MakeGuid("{9A8BB32B-79F4-4D2C-9432-347103596230}");

// The action the action manager runs for the browser's search command.
inline constexpr GUID ActionID_Search = MakeGuid("{AF188880-8543-11D3-88EF-00C0F01CA6A0}");

// The context the action manager appends to a host identity's list before it starts a control.
inline constexpr GUID ContextID_ItemAction = MakeGuid("{27A51940-E6FE-11D4-B3B2-0020781C2204}");
