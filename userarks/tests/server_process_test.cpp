// The category cache with the server program, read by this test process through proxies: built
// on a freshly populated database, kept current by this client's changes while started, stored
// when the server stops, and read back by the next server without a rebuild.
#include <gtest/gtest.h>

#include "Tools/setup/ComponentFiles.h"
#include "Tools/setup/Population.h"
#include "client/PelServices.h"
#include "curator/interfaces/TaskControl.h"
#include "curator/server/tests/server_process_fixture.h"
#include "userarks/tests/cache_views.h"

namespace userarkstest {
namespace {

class CacheServerTest : public servertest::CuratorServerTest {
 protected:
  void SetUp() override {
    CuratorServerTest::SetUp();
    MakeDatabase();
    ASSERT_TRUE(tamsel::setup::PopulateDatabase(
                    tamsel::setup::ComponentFiles(tamsel::testing::LibraryDir()))
                    .ok);
    services_ = std::make_unique<PelServices>();
    ASSERT_TRUE(services_->CreateStockUserTree());
  }
  void TearDown() override {
    StopServer();
    CuratorServerTest::TearDown();
  }

  // Forces the server down (it stores what it holds) and waits until it is gone.
  void StopServer() {
    if (!services_) return;
    Face<ICurator> server = services_->GetCurator();
    pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
    if (server.p) ForceShutdown(server.p);
    server.Release();
    services_.reset();
    if (pid) {
      EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
    }
  }

  Face<IUIArks> Handler() {
    Face<IUIArks> handler;
    Interface<ICategory> tree = services_->GetCategory(ArkID_CategoryTree);
    if (tree.IsEmpty() ||
        FAILED(tree->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&handler.p))))
      handler.p = nullptr;
    return handler;
  }
  ServerTree Server() {
    return ServerTree{[this](const GUID& id) {
      Interface<ICategory> category = services_->GetCategory(id);
      return Face<ICategory>(category.p);
    }};
  }
  Face<ICategory> Get(const GUID& id) { return Server().get(id); }
  GUID NewSubcat(const GUID& parent, const char* name) {
    Face<ICategory> child;
    GUID id = GUID_NULL;
    if (SUCCEEDED(Get(parent)->CreateSubcat(&child.p)) && child.p) {
      child->SetName(name);
      child->GetID(&id);
    }
    return id;
  }
  // A new stored object, filed in the category.
  GUID NewObjectIn(const GUID& category) {
    Face<IPelItem> item;
    item.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
    GUID id = GUID_NULL;
    if (item.p) {
      EXPECT_EQ(item->CreateInCategory(category, &id), S_OK);
    }
    return id;
  }
  ::testing::AssertionResult CacheFollows(IUIArks* handler) {
    std::string differences;
    if (AwaitCacheEqualsServer(handler, Server(), &differences))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences;
  }

  std::unique_ptr<PelServices> services_;
};

TEST_F(CacheServerTest, AnotherProcessReadsTheCacheThroughProxiesAndARestartReadsItBack) {
  const GUID work = NewSubcat(ArkID_Favorites, "Work");
  const GUID object = NewObjectIn(work);
  ASSERT_NE(object, GUID_NULL);

  Face<IUIArks> handler = Handler();
  ASSERT_NE(handler.p, nullptr);
  EXPECT_TRUE(CacheFollows(handler));
  EXPECT_EQ(Logged("ArkCache not present.  Rebuilding."), 1);
  Face<ICacheEntry> root;
  ASSERT_EQ(handler->GetRootEntry(&root.p), S_OK);
  char* name = nullptr;
  ASSERT_EQ(root->GetName(&name), S_OK);
  EXPECT_STREQ(name, "The Category tree");
  CoTaskMemFree(name);
  SuggestedRights rights{};
  EXPECT_EQ(root->GetRights(&rights), S_OK);
  EXPECT_EQ(rights.ownerID, OwnerID_Stock);
  EXPECT_EQ(rights.rights, 0x10);
  GUID icon = MakeGuid("{11111111-1111-1111-1111-111111111111}");
  EXPECT_EQ(root->GetIcon(&icon), S_OK);
  EXPECT_EQ(icon, GUID_NULL);
  Face<ICategory> category;
  ASSERT_EQ(root->GetCategory(&category.p), S_OK);
  GUID id{};
  category->GetID(&id);
  EXPECT_EQ(id, ArkID_CategoryTree);
  Face<ICacheEntry> workEntry;
  ASSERT_EQ(handler->GetCacheEntry(work, &workEntry.p), S_OK);
  Face<IGuidList> objects;
  ASSERT_EQ(workEntry->ListObjects(&objects.p), S_OK);
  EXPECT_EQ(objects->InSet(object), S_OK);
  ICacheEntryEnum* parents = nullptr;
  ASSERT_EQ(workEntry->ListParents(&parents), S_OK);
  EXPECT_EQ(parents->HasObject(ArkID_Favorites), S_OK);
  EXPECT_EQ(EntryIds(parents).ids, std::vector<GUID>{ArkID_Favorites});

  // Started, the handler follows this client's changes.
  Face<ITaskControl> control;
  ASSERT_EQ(handler->QueryInterface(IID_OF(ITaskControl), reinterpret_cast<void**>(&control.p)),
            S_OK);
  ASSERT_EQ(control->Startup(), S_OK);
  ASSERT_EQ(Get(work)->SetName("Projects"), S_OK);
  const GUID sub = NewSubcat(work, "Sub");
  NewObjectIn(sub);
  EXPECT_TRUE(CacheFollows(handler)) << "add";
  ASSERT_EQ(Get(ArkID_MyNewClips)->AddSubcat(sub), S_OK);
  ASSERT_EQ(Get(work)->ForgetObject(object), S_OK);
  EXPECT_TRUE(CacheFollows(handler)) << "second parent, object gone";
  ASSERT_EQ(Get(work)->ForgetSubcat(sub), S_OK);
  ASSERT_EQ(Get(ArkID_MyNewClips)->ForgetSubcat(sub), S_OK);
  EXPECT_TRUE(CacheFollows(handler)) << "unlinked from its last parent";
  Face<ICacheEntry> removedEntry;
  ASSERT_EQ(handler->GetCacheEntry(sub, &removedEntry.p), S_OK);
  ICacheEntryEnum* removedParents = nullptr;
  ASSERT_EQ(removedEntry->ListParents(&removedParents), S_OK);
  EXPECT_EQ(EntryIds(removedParents).ids, std::vector<GUID>{ArkID_RemovedItems});
  removedEntry.Release();
  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetSubcat(sub), S_OK);
  EXPECT_TRUE(CacheFollows(handler)) << "purged";
  EXPECT_EQ(handler->HasCategory(sub), S_FALSE);
  const TreeView live = CacheView(handler);

  // The server stores the cache as it stops; the next one reads it without a rebuild.
  control.Release();
  workEntry.Release();
  objects.Release();
  category.Release();
  root.Release();
  handler.Release();
  StopServer();
  services_ = std::make_unique<PelServices>();
  handler = Handler();
  ASSERT_NE(handler.p, nullptr);
  EXPECT_EQ(CacheView(handler), live);
  EXPECT_TRUE(CacheFollows(handler));
  EXPECT_EQ(Logged("ArkCache not present.  Rebuilding."), 1);
}

}  // namespace
}  // namespace userarkstest
