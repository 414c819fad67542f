// ActionFirer: how the picker's tree tells its host what happens, through the control's
// IActionNotify and IActionConfirm connection points (PickerActionPoints). The control gives the
// tree its firer; a tree without one fires nothing and handles drops and pastes itself.
#pragma once

#include "client/ActionManager/ActionInterfaces.h"
#include "platform/ui/data_object.h"

class ActionFirer {
 public:
  virtual ~ActionFirer() = default;

  // Notify(selection, action, no data) on every IActionNotify sink, in connection order.
  // PEL_S_NOTHANDLED, or the last negative answer of a sink (nobody reads it).
  virtual HRESULT NotifyAll(const GUID& action, IUnknown* selection) = 0;
  // Asks every IActionConfirm sink what a drop of the data on the target category would do; each
  // is given the drag's allowed effects (*allowed) to narrow. A sink answering neither
  // PEL_S_NOTHANDLED nor a failure has handled it: *allowed becomes the OR of the handling sinks'
  // allowed effects and *effect the last one's effect. The last handling sink's answer;
  // PEL_S_NOTHANDLED (out values untouched) when none handled it.
  virtual HRESULT ConfirmDrop(const GUID& target, IDataObject* data, DWORD* allowed,
                              DWORD* effect) = 0;
  // Offers the drop to every IActionNotify sink. When one handled it, *resultEffect is none
  // afterwards. The last handling sink's answer, or PEL_S_NOTHANDLED; PEL_S_DROPANSWERED asks the
  // picker to drop into a new top-level category.
  virtual HRESULT NotifyDrop(const GUID& target, IDataObject* data, DWORD effect,
                             DWORD* resultEffect) = 0;
};
