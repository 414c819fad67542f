// ActionHost: the abstract, reference-counted host that the action manager drives to show the
// control that performs an action on an object (UIHost, the control host window, is one).
#pragma once

#include "Common/COM/Face.h"
#include "Common/COM/RefCounted.h"
#include "client/ActionManager/HostIdentity.h"
#include "platform/base/guid.h"

// An item action: the object and the action it is about.
struct ActionPair {
  GUID object;
  GUID action;
  bool operator==(const ActionPair& other) const {
    return object == other.object && action == other.action;
  }
};

// What a host tells the manager that started its action, when it stops showing a pair.
class ActionHostManager {
 public:
  virtual void ItemActionEnded(const ActionPair& pair) = 0;

 protected:
  ~ActionHostManager() = default;
};

class ActionHost : public RefCounted {
 public:
  // The host's identity object (no reference added).
  virtual HostIdentity* GetIdentity() = 0;
  // Whether the host can take a control of that class now.
  virtual BOOL CanHost(REFCLSID clsid) = 0;
  // Shows the control of class clsid for the pair; TRUE when shown or already showing the pair.
  virtual BOOL Host(const ActionPair& pair, REFCLSID clsid) = 0;
  // Stops showing the pair and tells the manager; FALSE when the pair is not shown.
  virtual BOOL Unhost(const ActionPair& pair) = 0;
  // The hosted control's IUnknown when the host shows that pair; empty otherwise.
  virtual Face<IUnknown> GetControl(const ActionPair& pair) = 0;
  // Brings the host's window to the front.
  virtual void Activate() = 0;

  // The manager that started the host's action (set by the manager; not counted).
  void SetManager(ActionHostManager* manager) { manager_ = manager; }
  ActionHostManager* Manager() const { return manager_; }

 private:
  ActionHostManager* manager_ = nullptr;
};
