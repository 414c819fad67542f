// The removed-item handler's own interfaces (class RemovedItemHandler, client/StockIds.h),
// installed on "Visible Objects": purging what was forgotten from "Removed Items", and testing
// whether a category is left outside the user's tree. Its forget hooks are the server's
// IOrphanControl (curator/interfaces/ForgetHooks.h).
#pragma once

#include "store/interfaces/GuidCollections.h"

struct IRemovedItemsPurge : IUnknown {
  // Purges the objects of "Removed Items" that qualify.
  virtual HRESULT PurgeRemovedItems() = 0;
  // Purges the objects of the set that qualify.
  virtual HRESULT PurgeObjects(IIdBag* objects) = 0;
};
TAMSEL_INTERFACE(IRemovedItemsPurge, "{B8E9A532-C1DF-4AB2-A56A-50F73DCB22EE}")

struct IArkOrphanTest : IUnknown {
  // S_OK when the category was added to "Removed Items", S_FALSE when not.
  virtual HRESULT TestArkInclusion(GUID categoryID) = 0;
};
TAMSEL_INTERFACE(IArkOrphanTest, "{8E43A846-F922-478E-A3CE-0BE4E9CFC245}")
