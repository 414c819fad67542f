// PickerActionPoints: the picker control's two outgoing connection points, IActionConfirm and
// IActionNotify, and the firing through them (ActionFirer). It lives inside the control, whose
// IConnectionPointContainer hands FindConnectionPoint and EnumConnectionPoints to it; the points
// count their references on the control. Used on the control's thread.
#pragma once

#include "platform/com/connection_point.h"
#include "picker/ArkChooser/ActionFirer.h"

class PickerActionPoints final : public ActionFirer {
 public:
  explicit PickerActionPoints(IConnectionPointContainer* owner);

  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out);
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** out);

  HRESULT NotifyAll(const GUID& action, IUnknown* selection) override;
  HRESULT ConfirmDrop(const GUID& target, IDataObject* data, DWORD* allowed,
                      DWORD* effect) override;
  HRESULT NotifyDrop(const GUID& target, IDataObject* data, DWORD effect,
                     DWORD* resultEffect) override;

 private:
  IConnectionPointContainer* owner_;
  ConnectionPoint<IActionConfirm> confirm_;
  ConnectionPoint<IActionNotify> notify_;
};
