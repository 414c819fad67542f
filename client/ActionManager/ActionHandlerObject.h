// ActionHandlerObject: the action handler class of a control library (the search control's, the
// description module's). Installed on a category (or object), it is aggregated by it, in the
// database server's process or a client's, and answers which control performs an action; the
// library gives the answer, everything else is the same for every library. Made only through
// ActionHandlerFactory.
#pragma once

#include "Common/COM/Face.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PelPersist.h"

// The library's answer to GetOCXClsidFor: the control's class in *clsid and S_OK, or a failure.
using ActionControlFor = HRESULT (*)(const GUID& action, CLSID* clsid);

class ActionHandlerObject final : public Aggregatable<IActionHandler, IPelPersist> {
 public:
  ActionHandlerObject(IUnknown* outer, ActionControlFor controlFor)
      : Aggregatable(outer), controlFor_(controlFor) {}

  // IActionHandler: the library's answer; PEL_E_WRONGKIND; S_OK for the search action and
  // PEL_E_WRONGKIND for any other; S_OK.
  HRESULT GetOCXClsidFor(GUID action, IHostIdentity* identity, CLSID* clsid) override;
  HRESULT DescribeAction(GUID action, LONG index, GUID* kind, char** text) override;
  HRESULT HandlesAction(GUID action) override;
  HRESULT SetHandlerContext(IUnknown* context) override;

  // IPelPersist: keeps the bound set (one reference) and the object's id; nothing to commit or
  // revert (S_OK).
  HRESULT SetObject(IPropertySet* object, GUID id) override;
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_OK; }

  const GUID& ObjectId() const { return objectId_; }

 private:
  ActionControlFor controlFor_;
  Face<IPropertySet> object_;
  GUID objectId_ = GUID_NULL;
};

// The class object of a library's action handler. Aggregated creation must ask for IUnknown
// (E_INVALIDARG and NULL otherwise); an exception answers E_UNEXPECTED and NULL. The factory and
// LockServer keep the library loaded.
class ActionHandlerFactory final : public ComObject<IClassFactory> {
 public:
  // A new factory for the library's handler, QueryInterface'd for riid; *ppv NULL on failure.
  static HRESULT GetClassObject(ActionControlFor controlFor, REFIID riid, void** ppv);

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  explicit ActionHandlerFactory(ActionControlFor controlFor) : controlFor_(controlFor) {}
  ActionControlFor controlFor_;
};
