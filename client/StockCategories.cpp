// The stock category tree: found or made, category by category, with the handlers, suggested
// rights and version text that the rest of the system relies on.
#include "Common/ReportMacros.h"
#include "client/AccessRights.h"
#include "client/FindOrCreateLock.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "curator/interfaces/CuratorIds.h"
#include "store/interfaces/StringToGuidMap.h"

namespace {

struct StockCategory {
  GUID id;
  GUID parent;
  const char* name;
  const char* check;  // the name of the failed check when it cannot be had
  bool counts;        // whether the tree is incomplete without it
};

constexpr StockCategory kStockTree[] = {
    {ArkID_User, ArkID_Root, "User", "iUserObjects", true},
    {ArkID_UserProfiles, ArkID_User, "User Profiles", "iUserProfiles", true},
    {ArkID_VisibleObjects, ArkID_User, "Visible Objects", "iVisibleObjects", true},
    {ArkID_CategoryTree, ArkID_VisibleObjects, "The Category tree", "iUiCategories", true},
    {ArkID_Favorites, ArkID_CategoryTree, "Favorites", "iFavorites", true},
    {ArkID_RemovedItems, ArkID_CategoryTree, "Removed Items", "iRemovedItems", true},
    {ArkID_MyNewClips, ArkID_CategoryTree, "My New Clips", "iMyNewClips", true},
    {ArkID_BitBucket, ArkID_Root, "Bit Bucket", "iBitBucket", true},
    {ArkID_Version, ArkID_Root, "Version", "iVersion", false},
};

struct StockRights {
  GUID id;
  LONG rights;
};

constexpr StockRights kStockRights[] = {
    {ArkID_CategoryTree, 0x10},
    {ArkID_Favorites, 0x76},
    {ArkID_RemovedItems, 0x20},
};

}  // namespace

bool PelServices::CreateStockUserTree(bool stampVersion) {
  bool complete = true;
  // Two clients that make the tree at once both find it complete.
  FindOrCreateLock lock("stock");
  try {
    Interface<ICategory> made[std::size(kStockTree)];
    for (size_t i = 0; i < std::size(kStockTree); ++i) {
      const StockCategory& stock = kStockTree[i];
      made[i] = CreateCategory(stock.id, stock.parent, stock.name);
      if (made[i].IsEmpty()) {
        REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", stock.check);
        if (stock.counts) complete = false;
      }
    }
    Interface<ICategory>& categoryTree = made[3];
    Interface<ICategory>& userProfiles = made[1];
    Interface<ICategory>& visibleObjects = made[2];

    HRESULT hr = categoryTree->AddHandler(CLSID_UiArkHandler);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    hr = userProfiles->AddHandler(CLSID_StringToGuidMap);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    hr = visibleObjects->AddHandler(CLSID_RemovedItemHandler);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      complete = false;
    }

    for (const StockRights& stock : kStockRights)
      AccessRights::SetRightsOf(stock.id, SuggestedRights{OwnerID_Stock, stock.rights});

    if (stampVersion) Stringer(ArkID_Version).Write(PropID_Version, "2.0");
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    complete = false;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating stock user category tree..");
    complete = false;
  }
  return complete;
}
