/*
 * Finds the control class for an action on an object, has a host show it, and keeps a table of
 * what runs: from object id to a list of item actions, each holding a reference to its host.
 * ActivateObject adds an entry once the host shows a control; the host takes it out again through
 * ItemActionEnded, which Unhost brings about. Calls to a host can therefore change the table, so
 * the code walks copies, holds its own references and looks a list up again afterwards.
 */
#include "client/ActionManager/ActionManager.h"

#include <vector>

#include "Common/COM/FaceQI.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "platform/com/com.h"
#include "store/interfaces/PelPersist.h"

namespace {

// Going through DWORD prevents sign extension where long has 64 bits: 0x80004005 prints as
// 80004005, not ffffffff80004005.
unsigned long Code(HRESULT hr) { return static_cast<unsigned long>(static_cast<DWORD>(hr)); }

}  // namespace

// A host's pointer to its manager is not counted, so it would dangle in a host that outlives this
// object. A host that has since been given another manager keeps that one.
ActionManager::~ActionManager() {
  for (const FacePtr<ItemAction>& running : Running())
    if (running->host.p && running->host->Manager() == this) running->host->SetManager(nullptr);
}

// Flattens the table: two actions on one object and one on another give three entries.
std::vector<FacePtr<ItemAction>> ActionManager::Running() const {
  std::vector<FacePtr<ItemAction>> running;
  POSITION at = itemActions.GetStartPosition();
  while (at) {
    GUID object;
    IPtr<ItemActionList> list;
    itemActions.GetNextAssoc(at, object, list);
    if (!list.p) continue;
    POSITION node = list->actions.GetHeadPosition();
    while (node) running.emplace_back(list->actions.GetNext(node).p);
  }
  return running;
}

int ActionManager::RunningCount() const { return static_cast<int>(Running().size()); }

// The object id selects the list; the scan then compares the whole pair, because one object can
// run several different actions at once.
FacePtr<ItemAction> ActionManager::FindItemAction(const ActionPair& pair) const {
  IPtr<ItemActionList> list;
  if (!itemActions.Lookup(pair.object, list) || !list.p) return FacePtr<ItemAction>();
  POSITION node = list->actions.GetHeadPosition();
  while (node) {
    const IPtr<ItemAction>& action = list->actions.GetNext(node);
    if (action.p && action->pair == pair) return FacePtr<ItemAction>(action.p);
  }
  return FacePtr<ItemAction>();
}

// Does nothing when the object has no list or still runs an action, so a caller need not check
// first.
void ActionManager::DropEmptyList(const GUID& object) {
  IPtr<ItemActionList> list;
  if (itemActions.Lookup(object, list) && (!list.p || list->actions.IsEmpty()))
    itemActions.RemoveKey(object);
}

void ActionManager::ItemActionEnded(const ActionPair& pair) {
  IPtr<ItemActionList> list;
  if (!itemActions.Lookup(pair.object, list) || !list.p) return;
  IPtr<ActionHost> host;  // let go only when the tables are in order again
  POSITION node = list->actions.GetHeadPosition();
  while (node) {
    // GetNext moves node on, so the entry's own position is kept for RemoveAt.
    const POSITION at = node;
    const IPtr<ItemAction>& action = list->actions.GetNext(node);
    if (action.p && action->pair == pair) {
      // Takes a reference before the entry gives up its own; otherwise the host, which may be the
      // caller, could be destroyed in the middle of the edit. `action` refers into the list and is
      // not used after RemoveAt.
      host = action->host;
      action->host = nullptr;
      list->actions.RemoveAt(at);
      break;
    }
  }
  DropEmptyList(pair.object);
}

bool ActionManager::CloseItemAction(const ActionPair& pair) {
  FacePtr<ItemAction> running = FindItemAction(pair);
  if (!running || !running->host.p) return false;
  // Unhost leads to ItemActionEnded, which clears running->host during the call, so the host is
  // held separately.
  IPtr<ActionHost> host = running->host;
  return host->Unhost(pair) != FALSE;
}

bool ActionManager::CloseAll() {
  // Hosts end their pairs (ItemActionEnded) while they are asked: the walk is over a copy.
  bool all = true;
  for (const FacePtr<ItemAction>& running : Running()) {
    // Null when an earlier Unhost ended this pair too; that counts as closed.
    IPtr<ActionHost> host = running->host;
    if (host.p && !host->Unhost(running->pair)) all = false;
  }
  return all;
}

CLSID ActionManager::FindOcxForAction(const ActionPair& pair, IHostIdentity* identity,
                                      IPelItem* object, const GUID& category) {
  return FindOcx(pair, identity, object, category, nullptr);
}

// Tries go from the object's handler to the category's, and a failed one leads to the next.
// `used`, when given, receives the item before the search, so ActivateObject can hand the control
// the same one whichever handler named the class.
CLSID ActionManager::FindOcx(const ActionPair& pair, IHostIdentity* identity, IPelItem* object,
                             const GUID& category, Face<IPelItem>* used) {
  const std::string actionText = GuidToString(pair.action);
  Face<IPelItem> item(object);
  // The caller's item is preferred; the id is opened only without one. If that fails, the item
  // stays empty and only the category is asked.
  if (!item.p && pair.object != GUID_NULL) {
    HRESULT hr = CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                                  reinterpret_cast<void**>(&item.p));
    if (FAILED(hr) || !item.p) {
      item.p = nullptr;
      REPORT_FAILURE("Failed to create a PelItem.");
    } else if (FAILED(hr = item->Open(pair.object))) {
      REPORT_HRESULT(hr);
      item.Release();
    }
  }
  if (used) *used = item;

  // First try: the object's own handler, or one aggregated from its handlers and categories.
  Face<IActionHandler> handler;
  if (item.p &&
      FAILED(item->QueryInterface(IID_OF(IActionHandler), reinterpret_cast<void**>(&handler.p)))) {
    handler.p = nullptr;
    Face<IUnknown> found;
    const HRESULT hr = item->AggregateDepthwise(IID_OF(IActionHandler), -1, &found.p);
    // Success without a pointer also counts as a failure, and is reported as E_NOINTERFACE since
    // its own code would show no error.
    if (FAILED(hr) || !found.p) {
      found.p = nullptr;
      REPORT_FAILURE(
          "Failed first try at an OCX for action %s: AggregateDepthwise returned 0x%08lx.",
          actionText.c_str(), Code(FAILED(hr) ? hr : E_NOINTERFACE));
    } else if (FAILED(found->QueryInterface(IID_OF(IActionHandler),
                                            reinterpret_cast<void**>(&handler.p)))) {
      handler.p = nullptr;
    }
  }
  // Second try: what the handler names.
  if (handler.p) {
    // Preset so that a handler which succeeds without naming a class is noticed; the category is
    // then asked.
    CLSID clsid = GUID_NULL;
    const HRESULT hr = handler->GetOCXClsidFor(pair.action, identity, &clsid);
    if (FAILED(hr))
      REPORT_FAILURE("Failed second try at an OCX for action %s: GetOCXClsidFor returned 0x%08lx.",
                     actionText.c_str(), Code(hr));
    else if (clsid != GUID_NULL)
      return clsid;
  }
  // Third try: the category's handler.
  Interface<ICategory> found = PelServices().GetCategory(category);
  FaceQI<IActionHandler> categoryHandler(found.p);
  if (!categoryHandler.p) {
    REPORT_FAILURE(
        "Failed third try at an OCX for action %s: no IActionHandler interface was available on "
        "category %s.",
        actionText.c_str(), GuidToString(category).c_str());
    return GUID_NULL;
  }
  CLSID clsid = GUID_NULL;
  const HRESULT hr = categoryHandler->GetOCXClsidFor(pair.action, identity, &clsid);
  if (FAILED(hr)) {
    REPORT_FAILURE(
        "Failed third try at an OCX for action %s: the category's GetOCXClsidFor returned "
        "0x%08lx.",
        actionText.c_str(), Code(hr));
    return GUID_NULL;
  }
  return clsid;
}

// Nothing is recorded until the host shows a control, so a refusal leaves no entry. The list is
// created before Host is called, which is why the refusal and exception paths below it end in
// DropEmptyList.
HRESULT ActionManager::ActivateObject(ActionPair* pair, IPelItem* object, const GUID& category,
                                      ActionHost* host) {
  if (!pair || !host) return E_INVALIDARG;
  IPtr<ActionHost> holder(host);
  try {
    // Gives an action without an object a key of its own, so that two of them are not taken for
    // the same running pair.
    if (pair->object == GUID_NULL) {
      const HRESULT hr = CoCreateGuid(&pair->object);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    if (FacePtr<ItemAction> running = FindItemAction(*pair)) {
      if (running->host.p) running->host->Activate();
      return S_FALSE;
    }
    HostIdentity* identity = host->GetIdentity();
    // Filled in before the search, because FindOcx passes the identity to the handlers.
    if (identity) {
      identity->SetObjectID(pair->object);
      identity->AppendContext(ContextID_ItemAction);
    }
    Face<IPelItem> item;
    const CLSID clsid = FindOcx(*pair, identity, object, category, &item);
    if (clsid == GUID_NULL) return E_FAIL;
    if (!host->CanHost(clsid)) return E_FAIL;

    IPtr<ItemActionList> list;
    if (!itemActions.Lookup(pair->object, list) || !list.p) {
      list = new ItemActionList;
      itemActions.SetAt(pair->object, list);
    }
    if (itemActions.IsEmpty())
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "(bool)itemActions");
    // A host that declines, or takes the pair but shows no control for it (its class could not
    // be made), runs nothing: nothing of it is kept, and no empty list either.
    if (!host->Host(*pair, clsid) || host->GetControl(*pair).IsEmpty()) {
      DropEmptyList(pair->object);
      return E_FAIL;
    }
    // Showing the control may have run the loop: take the object's list as it is now.
    if (!itemActions.Lookup(pair->object, list) || !list.p) {
      list = new ItemActionList;
      itemActions.SetAt(pair->object, list);
    }
    // The entry must exist before the host can report to this manager, or ItemActionEnded would
    // find nothing to remove. It also keeps the host alive while the pair runs.
    list->actions.AddTail(IPtr<ItemAction>(new ItemAction(*pair, host)));
    host->SetManager(this);

    // IActionControl is optional: a control without it still counts as started, and a failing
    // SetObject is reported but does not stop it.
    if (Face<IUnknown> control = host->GetControl(*pair); control.p) {
      Face<IActionControl> actionControl;
      if (SUCCEEDED(control->QueryInterface(IID_OF(IActionControl),
                                            reinterpret_cast<void**>(&actionControl.p)))) {
        actionControl->SetHostIdentity(identity);
        const HRESULT hr = actionControl->SetObject(item.p);
        if (FAILED(hr)) REPORT_HRESULT(hr);
      } else {
        actionControl.p = nullptr;
      }
    }
    // Asks the host again, as the calls above may have ended the pair. IPelPersist is optional
    // too, and gets the object's id without a property set.
    if (Face<IUnknown> control = host->GetControl(*pair); control.p) {
      Face<IPelPersist> persist;
      if (SUCCEEDED(
              control->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist.p))))
        persist->SetObject(nullptr, pair->object);
      else
        persist.p = nullptr;
    }
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught while attempting to activate an object.");
  }
  // Removes the list only if it is still empty; a pair recorded before the exception stays in the
  // table.
  DropEmptyList(pair->object);
  return E_UNEXPECTED;
}
