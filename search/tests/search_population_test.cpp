// The search tool in the database: population run twice leaves one of each of its categories,
// its handler listed once, its rights and its icon; the browser's search action is answered by
// the handler the server aggregates into "Alpha Search Tool", across processes.
#include "admin/shared/PopulateList.h"
#include "client/AccessRights.h"
#include "client/ActionManager/ActionManager.h"
#include "client/ActionManager/HostIdentity.h"
#include "client/IconCache.h"
#include "client/ResourceProperty.h"
#include "search/Scout/ResultCategory.h"
#include "search/Scout/ScoutIds.h"
#include "search/Scout/ScoutRegistration.h"
#include "search/tests/search_server_fixture.h"
#include "testsupport/populate_database.h"

namespace searchtest {
namespace {

class SearchToolTest : public SearchServerTest {
 protected:
  // The subcategories of the category with that name.
  std::vector<GUID> Named(const GUID& parent, const std::string& name) {
    std::vector<GUID> found;
    Interface<ICategory> category = services_->GetCategory(parent);
    Face<ICategoryEnum> walk;
    if (category.IsEmpty() || FAILED(category->ListSubcats(&walk.p)) || !walk.p) return found;
    while (walk->HasMore() == S_OK) {
      Face<ICategory> child;
      if (FAILED(walk->GetNext(&child.p)) || !child.p) break;
      GUID id = GUID_NULL;
      child->GetID(&id);
      if (services_->GetObjectName(id, 2) == name) found.push_back(id);
    }
    return found;
  }
};

TEST_F(SearchToolTest, PopulationTwiceLeavesOneOfEachCategoryWithItsRightsHandlerAndIcon) {
  const std::string library = tamsel::testing::LibraryDir() + "/Scout.so";
  EXPECT_EQ(PopulateList::EntryPointCall(library, "PellinRegisterInfo"), 0x100);
  ASSERT_TRUE(tamsel::testing::PopulateDatabase(tamsel::testing::InstalledLibraries()).ok);
  EXPECT_EQ(Named(ArkID_Root, "SearchTools"), std::vector<GUID>{ArkID_SearchTools});
  EXPECT_EQ(Named(ArkID_SearchTools, "Alpha Search Tool"),
            std::vector<GUID>{ArkID_AlphaSearchTool});
  EXPECT_EQ(Named(ArkID_CategoryTree, "Saved Searches"), std::vector<GUID>{ArkID_SavedSearches});
  Face<IObjectEnum> handlers;
  ASSERT_EQ(services_->GetCategory(ArkID_AlphaSearchTool)->ListHandlers(&handlers.p), S_OK);
  EXPECT_EQ(ListIds(handlers.p), std::vector<GUID>{CLSID_ScoutActionHandler});
  for (const GUID& id : {ArkID_AlphaSearchTool, ArkID_SavedSearches}) {
    FacePtr<AccessRights> rights(new AccessRights(id));
    rights->LoadRights();
    EXPECT_TRUE(rights->HasRights());
    EXPECT_EQ(rights->Rights().ownerID, OwnerID_SearchTools);
    EXPECT_EQ(rights->Rights().rights, 0);
  }
  // The icon is the picture installed with Tamsel, and reads as one.
  ResourceProperty table(ArkID_ResourceMap);
  const ResourceProperty::Location icon = table.GetResourceLocation(ResID_SearchIcon);
  ASSERT_TRUE(icon.succeeded);
  EXPECT_EQ(icon.location, SearchIconLocation(library));
  EXPECT_NE(IconCache::LoadIconFile(IconCache::SplitLocation(icon.location)), nullptr);
}

// The third try of the action manager asks the category's handler, which lives in the server's
// process: the host's identity crosses to it, the control's class comes back.
TEST_F(SearchToolTest, TheSearchActionIsAnsweredByTheHandlerOfTheServersCategory) {
  ActionManager actions;
  HostIdentity* identity = HostIdentity::Make();
  EXPECT_EQ(actions.FindOcxForAction(ActionPair{GUID_NULL, ActionID_Search}, identity, nullptr,
                                     ArkID_AlphaSearchTool),
            CLSID_Scout);
  EXPECT_EQ(actions.FindOcxForAction(ActionPair{GUID_NULL, ActionID_Paste}, identity, nullptr,
                                     ArkID_AlphaSearchTool),
            GUID_NULL);
  identity->Release();
  // Asked directly through the category's proxy.
  Interface<ICategory> tool = services_->GetCategory(ArkID_AlphaSearchTool);
  Face<IActionHandler> handler = QueryFace<IActionHandler>(tool.p);
  ASSERT_FALSE(handler.IsEmpty());
  EXPECT_EQ(handler->HandlesAction(ActionID_Search), S_OK);
  EXPECT_EQ(handler->HandlesAction(ActionID_Paste), PEL_E_WRONGKIND);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(handler->GetOCXClsidFor(ActionID_Search, nullptr, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Scout);
}

}  // namespace
}  // namespace searchtest
