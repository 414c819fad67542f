/*
 * Decides what becomes of an item the server is about to unlink: purged, linked into "Removed
 * Items", or left alone. Each call that has to judge builds its own Orphanage and hands it an Item
 * naming the object or category and the link being removed. Purging on request goes through the
 * same Orphanage, fed with an enumerator. The bound GUID is stored but plays no part in any
 * decision, and exceptions end here as E_UNEXPECTED.
 */
#include "userarks/Shelfkeeper/RemovedItemHandler.h"

#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "userarks/Shelfkeeper/Orphanage.h"

HRESULT RemovedItemHandler::SetObject(IPropertySet*, GUID objectID) {
  objectID_ = objectID;
  return S_OK;
}

HRESULT RemovedItemHandler::ForgetArkForObject(GUID categoryID, GUID objectID) {
  try {
    Orphanage orphanage;
    const Orphanage::Item item{objectID, false, categoryID};
    // Purging is judged first because a category on a chain below "Removed Items" can itself count
    // as part of the user's tree; the other test could then link the object back instead of
    // letting it go.
    if (orphanage.QualifiesForPurge(item)) return orphanage.Purge(item);
    // Taken from its last category in the user's tree: kept in "Removed Items", never out of
    // sight.
    if (orphanage.LosesLastTreeParent(item)) orphanage.AddToOrphanage(item);
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught ForgetArkForObject.");
  }
  return E_UNEXPECTED;
}

HRESULT RemovedItemHandler::ForgetObject(GUID, GUID) { return S_OK; }

HRESULT RemovedItemHandler::ForgetChildArk(GUID, GUID) { return PEL_S_NOTHANDLED; }

HRESULT RemovedItemHandler::ForgetParentArk(GUID parentID, GUID childID) {
  // The Bit Bucket marks items whose purge is already running, so a child leaving it needs no
  // judgement.
  if (parentID == ArkID_BitBucket) return S_OK;
  try {
    Orphanage orphanage;
    const Orphanage::Item item{childID, true, parentID};
    if (orphanage.QualifiesForPurge(item)) return orphanage.Purge(item);
    // Unlike the test for objects, this one does not ask whether parentID itself lies in the
    // user's tree.
    if (orphanage.QualifiesAsOrphan(item)) {
      orphanage.AddToOrphanage(item);
      return S_OK;
    }
    return S_FALSE;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught ForgetParentArk.");
  }
  return E_UNEXPECTED;
}

HRESULT RemovedItemHandler::TestArkInclusion(GUID categoryID) {
  try {
    Orphanage orphanage;
    // With GUID_NULL as parent no link is discounted, so one parent in the user's tree is enough
    // to give S_FALSE.
    const Orphanage::Item item{categoryID, true, GUID_NULL};
    return orphanage.QualifiesAsOrphan(item) && orphanage.AddToOrphanage(item) ? S_OK : S_FALSE;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught testing for inclusion.");
  }
  return E_UNEXPECTED;
}

HRESULT RemovedItemHandler::PurgeRemovedItems() {
  try {
    Orphanage orphanage;
    Face<ICurator> server = PelServices().GetCurator();
    Face<ICategory> removed;
    // A missing server and a missing "Removed Items" give the same answer.
    if (!server.p || FAILED(server->GetCategoryIDed(ArkID_RemovedItems, &removed.p))) {
      removed.p = nullptr;
      return PEL_E_NOSUCHCATEGORY_LOOKUP;
    }
    Face<IObjectEnum> objects;
    if (FAILED(removed->ListDecreed(&objects.p)) || !objects.p) {
      objects.p = nullptr;
      return E_FAIL;
    }
    return orphanage.PurgeThrough(objects.p);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught purging through an enumerator.");
  }
  return E_UNEXPECTED;
}

HRESULT RemovedItemHandler::PurgeObjects(IIdBag* objects) {
  if (!objects) return E_INVALIDARG;
  try {
    Face<IObjectEnum> ids;
    if (FAILED(objects->ListGuids(&ids.p)) || !ids.p) {
      ids.p = nullptr;
      return E_FAIL;
    }
    return Orphanage().PurgeThrough(ids.p);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught purging through an enumerator.");
  }
  return E_UNEXPECTED;
}
