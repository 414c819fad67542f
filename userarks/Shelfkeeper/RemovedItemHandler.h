// RemovedItemHandler: the handler that the stock user tree installs on "Visible Objects". The
// server consults it, through the category's handler search, before it forgets an object or
// unlinks a subcategory (IOrphanControl), and it carries the orphanage (Orphanage.h): a category
// unlinked from its last parent in the user's tree is kept in "Removed Items", and what is
// forgotten from there is purged. It also purges on request and tests a category for inclusion
// in the user's tree; nothing in the system calls those two.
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

  // IOrphanControl.
  // ForgetArkForObject: an object in the removed area is purged, the link from categoryID left
  // for the server to remove; an object that categoryID is its last category in the user's tree
  // is linked into "Removed Items" first. S_OK (also when nothing qualifies); the purge's
  // failure.
  HRESULT ForgetArkForObject(GUID categoryID, GUID objectID) override;
  // S_OK; nothing: ForgetArkForObject has judged the object already.
  HRESULT ForgetObject(GUID categoryID, GUID objectID) override;
  // PEL_S_NOTHANDLED; nothing.
  HRESULT ForgetChildArk(GUID parentID, GUID childID) override;
  // S_OK at once for the Bit Bucket. A child in the removed area is purged (the link from
  // parentID left for the server): S_OK, or the purge's failure. A child that keeps no other
  // parent in the user's tree is linked into "Removed Items": S_OK. Otherwise S_FALSE.
  // E_UNEXPECTED after an exception.
  HRESULT ForgetParentArk(GUID parentID, GUID childID) override;

  // IRemovedItemsPurge: purges what qualifies among the objects of "Removed Items", or of the set
  // (E_INVALIDARG for NULL). S_OK; S_FALSE when an object did not qualify; the failure of a
  // purge that failed (the object kept where it was, with its folder).
  HRESULT PurgeRemovedItems() override;
  HRESULT PurgeObjects(IIdBag* objects) override;
  // IArkOrphanTest: S_OK when the category was added to "Removed Items", S_FALSE when not.
  HRESULT TestArkInclusion(GUID categoryID) override;

  // The GUID of the object the handler is bound to; GUID_NULL until bound.
  const GUID& ObjectID() const { return objectID_; }

 private:
  GUID objectID_ = GUID_NULL;
};
