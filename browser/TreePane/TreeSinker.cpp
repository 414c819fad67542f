/*
 * Receives the picker's notifications and drop queries and turns them into calls on the pane. Ids
 * arrive as COM collections, which are reduced to their first GUID before anything is decided.
 * Once pane_ is null, notifications are accepted without effect and drops are left unanswered.
 * Exceptions are reported and returned as E_UNEXPECTED, since they must not cross a COM call.
 */
#include "browser/TreePane/TreeSinker.h"

#include "Common/COM/Face.h"
#include "Common/ReportMacros.h"
#include "browser/TreePane/TreeFace.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "client/DataHandling/DataFormats.h"
#include "client/StockIds.h"
#include "platform/ui/data_object.h"
#include "store/interfaces/GuidCollections.h"

// GUID_NULL stands for no selection, an empty one or a failed read. The list interface is tried
// first; an object that has it is never asked for the bag, even when its list is empty.
GUID TreeSinker::FirstSelected(IUnknown* selection) {
  GUID first = GUID_NULL;
  if (!selection) return first;
  Face<IGuidList> list;
  if (SUCCEEDED(selection->QueryInterface(IID_OF(IGuidList), reinterpret_cast<void**>(&list.p))) &&
      list.p) {
    // IsEmpty answers S_FALSE when there are items, so an error code counts as empty too.
    if (list->IsEmpty() != S_FALSE || FAILED(list->GetAt(0, &first))) first = GUID_NULL;
    return first;
  }
  Face<IIdBag> bag;
  if (FAILED(selection->QueryInterface(IID_OF(IIdBag), reinterpret_cast<void**>(&bag.p))) ||
      !bag.p || bag->IsEmpty() != S_FALSE)
    return first;
  Face<IObjectEnum> ids;
  // Compared with S_OK because an enumerator at its end returns S_FALSE, which SUCCEEDED would
  // accept.
  if (SUCCEEDED(bag->ListGuids(&ids.p)) && ids.p && ids->GetNext(&first) != S_OK) first = GUID_NULL;
  return first;
}

HRESULT TreeSinker::Notify(IUnknown* selection, GUID action, IUnknown*) {
  if (!pane_) return S_OK;
  if (action == ActionID_SelectionChanged) {
    try {
      const GUID first = FirstSelected(selection);
      // An emptied selection navigates nowhere, so the page shown stays.
      if (first != GUID_NULL) pane_->NavigateToObject(first);
    } catch (...) {
      REPORT_CAUGHT(
          "An undescribed exception was caught UpdateSelection.  Trying to notify selection "
          "change..");
      return E_UNEXPECTED;
    }
    return S_OK;
  }
  if (action == ActionID_ItemUpdated || action == ActionID_ItemUpdatedOther) {
    try {
      pane_->OnItemUpdated(FirstSelected(selection));
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught Passing along item update notification..");
      return E_UNEXPECTED;
    }
    return S_OK;
  }
  if (action == ActionID_SelectionSet || action == ActionID_FocusGained) return S_OK;
  return PEL_S_NOTHANDLED;
}

// True only when the first target is the tree's root and the data holds no category set.
bool TreeSinker::ItemsOnTheTreeTop(IUnknown* targets, IUnknown* data) {
  if (FirstSelected(targets) != ArkID_CategoryTree) return false;
  Face<IDataObject> dataObject;
  if (data &&
      FAILED(data->QueryInterface(IID_OF(IDataObject), reinterpret_cast<void**>(&dataObject.p))))
    dataObject.p = nullptr;
  return !DataFormats().HasCategorySet(dataObject.p);
}

HRESULT TreeSinker::Drop(IUnknown* targets, IUnknown* data, DWORD, DWORD* effectOut) {
  try {
    if (!pane_ || !ItemsOnTheTreeTop(targets, data)) return PEL_S_NOTHANDLED;
    if (effectOut) *effectOut = DROPEFFECT_COPY;
    return PEL_S_DROPANSWERED;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught answering a drop.");
    return E_UNEXPECTED;
  }
}

HRESULT TreeSinker::GetDropEffect(IUnknown* targets, IUnknown* data, DWORD* allowed,
                                  DWORD* effect) {
  try {
    if (!pane_ || !ItemsOnTheTreeTop(targets, data)) return PEL_S_NOTHANDLED;
    // What the data's formats and the source allow; never every effect at once, which the source
    // would read as a move.
    Face<IDataObject> dataObject = QueryFace<IDataObject>(data);
    // Without a mask from the caller, copy alone is offered.
    DWORD offered = allowed ? *allowed : DROPEFFECT_COPY;
    DWORD chosen = DROPEFFECT_NONE;
    if (!dataObject.p || !DataFormats().GetDropEffect(dataObject.p, &chosen, &offered))
      offered = chosen = DROPEFFECT_NONE;
    if (allowed) *allowed = offered;
    if (effect) *effect = chosen;
    return PEL_S_DROPANSWERED;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught answering a drop.");
    return E_UNEXPECTED;
  }
}
