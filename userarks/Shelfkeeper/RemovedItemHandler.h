// RemovedItemHandler: the handler that the stock user tree installs on "Visible Objects". The
// server consults it, through the category's handler search, before it forgets an object or
// unlinks a subcategory (IOrphanControl); it also offers purging what was forgotten from
// "Removed Items" and testing a category for inclusion in the user's tree.
//
// The orphanage that these hooks run is not part of the handler yet: until it is, every hook
// answers that it did nothing, so the server goes on with its own step, and the purge and test
// requests answer E_NOTIMPL.
#pragma once

#include "Common/COM/IKeepAlive.h"
#include "curator/interfaces/ForgetHooks.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PelPersist.h"
#include "userarks/interfaces/RemovedItems.h"

class RemovedItemHandler final : public Aggregatable<IPelPersist, IKeepAlive, IOrphanControl,
                                                     IRemovedItemsPurge, IArkOrphanTest> {
 public:
  // outer: the controlling unknown when made aggregated (a category), else NULL.
  explicit RemovedItemHandler(IUnknown* outer) : Aggregatable(outer) {}

  // IPelPersist: SetObject keeps the GUID only (S_OK); Commit writes nothing (S_OK); Revert
  // S_FALSE.
  HRESULT SetObject(IPropertySet* propertySet, GUID objectID) override;
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }

  HRESULT Ping() override { return S_OK; }

  // IOrphanControl: ForgetArkForObject and ForgetObject S_OK, ForgetChildArk PEL_S_NOTHANDLED,
  // ForgetParentArk S_FALSE; none changes anything.
  HRESULT ForgetArkForObject(GUID categoryID, GUID objectID) override;
  HRESULT ForgetObject(GUID categoryID, GUID objectID) override;
  HRESULT ForgetChildArk(GUID parentID, GUID childID) override;
  HRESULT ForgetParentArk(GUID parentID, GUID childID) override;

  HRESULT PurgeRemovedItems() override { return E_NOTIMPL; }
  HRESULT PurgeObjects(IIdBag*) override { return E_NOTIMPL; }
  HRESULT TestArkInclusion(GUID) override { return E_NOTIMPL; }

  // The GUID of the object the handler is bound to; GUID_NULL until bound.
  const GUID& ObjectID() const { return objectID_; }

 private:
  GUID objectID_ = GUID_NULL;
};
