/*
 * Turns the picker's selection change into a navigation of the tree pane. Notify takes the first
 * identifier of the selection and sends the pane there; an empty selection leaves the page as it
 * is. Four other actions are answered with success and nothing more, and the rest go to the base
 * class.
 */
#include "browser/Tamsel/TreeSinker.h"

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "browser/Tamsel/TreeFace.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "store/interfaces/GuidCollections.h"

GUID TreeSinker::FirstSelected(IUnknown* selection) {
  GUID first = GUID_NULL;
  Face<IIdBag> bag;
  if (!selection ||
      FAILED(selection->QueryInterface(IID_OF(IIdBag), reinterpret_cast<void**>(&bag.p))) ||
      !bag.p || bag->IsEmpty() != S_FALSE)
    return first;
  Face<IObjectEnum> ids;
  if (SUCCEEDED(bag->ListGuids(&ids.p)) && ids.p && ids->GetNext(&first) != S_OK) first = GUID_NULL;
  return first;
}

HRESULT TreeSinker::Notify(IUnknown* selection, GUID action, IUnknown* data) {
  // After Detach every action is answered with success and goes no further, not even to the base
  // class.
  if (!pane_) return S_OK;
  if (action == ActionID_SelectionChanged) {
    try {
      const GUID first = FirstSelected(selection);
      if (first != GUID_NULL) pane_->NavigateToObject(first);
    } catch (...) {
      REPORT_CAUGHT(
          "An undescribed exception was caught UpdateSelection.  Trying to notify selection "
          "change..");
      return E_UNEXPECTED;
    }
    return S_OK;
  }
  if (action == ActionID_SelectionSet || action == ActionID_FocusGained ||
      action == ActionID_ItemUpdated || action == ActionID_ItemUpdatedOther)
    return S_OK;
  return ActionSinker::Notify(selection, action, data);
}
