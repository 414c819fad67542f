// HostIdentity: the identity object of a host window (IHostIdentity): the object of the hosted
// action, a 32-bit value, and a list of context GUIDs made on first use.
#pragma once

#include "Common/COM/Face.h"
#include "client/ActionManager/IHostIdentity.h"
#include "platform/com/module/com_object.h"

class HostIdentity final : public ComObject<IHostIdentity> {
 public:
  // A new identity with one reference.
  static HostIdentity* Make() {
    auto* identity = new HostIdentity;
    identity->AddRef();
    return identity;
  }

  void SetObjectID(const GUID& id) { objectId_ = id; }
  const GUID& ObjectID() const { return objectId_; }
  void SetValue(DWORD value) { value_ = value; }
  // Appends to the context list (made on first use); false when it cannot be made.
  bool AppendContext(const GUID& context);

  HRESULT GetValue(DWORD* out) override;
  HRESULT GetObjectID(GUID* out) override;
  HRESULT QueryExtension(IUnknown** out) override;
  HRESULT GetContextList(IGuidList** out) override;

 private:
  HostIdentity() = default;
  ~HostIdentity() override = default;
  // The context list, made through PelServices::CoCreateA on first use; NULL when it cannot be.
  IGuidList* ContextList();

  GUID objectId_{};
  Face<IGuidList> contexts_;
  DWORD value_ = 0;
};
