// ActionManager: runs one action per (object, action) pair in a host window. It finds the control
// class that performs the action (the object's action handler, else the category's), has the
// host show that control, hands the control the host's identity and the object, and remembers
// the running pair, so that asking again brings the existing window to the front. Hosts tell it
// when a pair ends (ActionHostManager). Reference counted (made with new, held through FacePtr);
// used on the host's user-interface thread.
#pragma once

#include "Common/COM/Face.h"
#include "Common/COM/FacePtr.h"
#include "Common/COM/IPtr.h"
#include "Common/COM/RefCounted.h"
#include "Common/ValList.h"
#include "Common/ValMap.h"
#include "client/ActionManager/ActionHost.h"
#include "client/ActionManager/ActionInterfaces.h"

// A running item action: the pair and the host that shows it.
class ItemAction : public RefCounted {
 public:
  ItemAction(const ActionPair& pair, ActionHost* host) : pair(pair), host(host) {}
  ActionPair pair;
  IPtr<ActionHost> host;
};

class ActionManager : public RefCounted, public ActionHostManager {
 public:
  ActionManager() = default;
  // Every host still running an action of this manager forgets it.
  ~ActionManager() override;

  // Runs the pair's action in the host. A GUID_NULL object id is replaced by a new GUID, written
  // back into *pair. S_OK when started; S_FALSE when the pair runs already (its host is brought
  // to the front); E_INVALIDARG without a pair or host; E_FAIL when no control is found or the
  // host cannot or will not show it, or shows no control for it (the manager then holds nothing
  // of the host, and a caller that made the host for this call destroys it); E_UNEXPECTED after
  // an exception. object: the
  // object, when the caller has it open; category: where to look for a handler after the object.
  HRESULT ActivateObject(ActionPair* pair, IPelItem* object, const GUID& category,
                         ActionHost* host);
  // The class of the control for the pair's action: the object's action handler (its own, or one
  // of its categories', aggregated), else the category's. The object is `object`, or the one
  // with the pair's id opened here. GUID_NULL when none; each failed try is reported.
  CLSID FindOcxForAction(const ActionPair& pair, IHostIdentity* identity, IPelItem* object,
                         const GUID& category);

  // The running item action of the pair; empty when none.
  FacePtr<ItemAction> FindItemAction(const ActionPair& pair) const;
  // Asks the host of the running pair to stop showing it; false when the pair is not running.
  bool CloseItemAction(const ActionPair& pair);
  // Asks the host of every running pair to stop showing it; true when every host agreed (and
  // when nothing runs).
  bool CloseAll();
  // The number of running item actions.
  int RunningCount() const;

  // A host stopped showing the pair: its entry (and its object's list, when that empties) goes.
  void ItemActionEnded(const ActionPair& pair) override;

 private:
  class ItemActionList : public RefCounted {
   public:
    ValList<IPtr<ItemAction>> actions;
  };

  CLSID FindOcx(const ActionPair& pair, IHostIdentity* identity, IPelItem* object,
                const GUID& category, Face<IPelItem>* used);
  // The running item actions, each with a reference, so that hosts may end them meanwhile.
  std::vector<FacePtr<ItemAction>> Running() const;
  // Removes the object's list when it holds nothing.
  void DropEmptyList(const GUID& object);

  ValMap<GUID, IPtr<ItemActionList>> itemActions;
};
