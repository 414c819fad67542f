// The UI-categories handler of "The Category tree" with a server object in this process: built
// and stored at its first binding, read back after a restart, rebuilt from a damaged stored cache,
// kept equal to a fresh rebuild by the change events of a scripted sequence, and stored once per
// burst at the server's commit points.
#include <gtest/gtest.h>

#include <cstring>

#include "Common/COM/FaceQI.h"
#include "client/ObjectFace.h"
#include "userarks/tests/user_arks_fixture.h"

namespace userarkstest {
namespace {

class CacheTest : public UserArksTest {
 protected:
  int RebuildsReported() { return CountLogged("ArkCache not present.  Rebuilding."); }
};

TEST_F(CacheTest, FirstBindingBuildsEveryCategoryBelowAndStoresTheCache) {
  const auto [work, shared, object] = MakeSharedTree();
  EXPECT_EQ(StoredCache(), "");

  Face<IUIArks> handler = Handler();
  ASSERT_NE(handler.p, nullptr);
  EXPECT_EQ(RebuildsReported(), 1);
  EXPECT_EQ(CacheView(handler.p), Server().View());
  for (const GUID& id :
       {ArkID_CategoryTree, ArkID_Favorites, ArkID_RemovedItems, ArkID_MyNewClips, work, shared})
    EXPECT_EQ(handler->HasCategory(id), S_OK) << GuidToString(id);
  EXPECT_EQ(handler->HasCategory(ArkID_VisibleObjects), S_FALSE);
  // One entry for a category under two parents, with both parents.
  Face<ICacheEntry> entry;
  ASSERT_EQ(handler->GetCacheEntry(shared, &entry.p), S_OK);
  ICacheEntryEnum* parents = nullptr;
  ASSERT_EQ(entry->ListParents(&parents), S_OK);
  EXPECT_EQ(IdList(EntryIds(parents).ids, true), IdList({work, ArkID_MyNewClips}, true));
  EXPECT_EQ(entry->HasObjects(), S_OK);
  // The stock rights of "The Category tree" and the name of the root entry.
  Face<ICacheEntry> root;
  ASSERT_EQ(handler->GetRootEntry(&root.p), S_OK);
  SuggestedRights rights{};
  EXPECT_EQ(root->GetRights(&rights), S_OK);
  EXPECT_EQ(rights.ownerID, OwnerID_Stock);
  EXPECT_EQ(rights.rights, 0x10);
  char* name = nullptr;
  ASSERT_EQ(root->GetName(&name), S_OK);
  EXPECT_STREQ(name, "The Category tree");
  CoTaskMemFree(name);
  Face<ICategory> category;
  ASSERT_EQ(root->GetCategory(&category.p), S_OK);
  EXPECT_EQ(IdOf(category), ArkID_CategoryTree);
  // Six entries: the stock three, the bound category, Work and Shared.
  const std::string stored = StoredCache();
  ASSERT_GE(stored.size(), 4u);
  LONG count = 0;
  std::memcpy(&count, stored.data(), 4);
  EXPECT_EQ(count, 6);
}

TEST_F(CacheTest, TheStoredCacheIsReadBackAfterARestartWithoutARebuild) {
  const GUID work = NewNamedSubcat(ArkID_Favorites, "Work");
  ASSERT_EQ(Get(work)->AddObject(NewObject()), S_OK);
  TreeView before = CacheView(Handler().p);
  ASSERT_EQ(RebuildsReported(), 1);
  Reopen();
  Face<IUIArks> handler = Handler();
  EXPECT_EQ(RebuildsReported(), 1);
  EXPECT_EQ(CacheView(handler.p), before);
}

// A stored cache that is cut short, counts more than its bytes hold, or carries a version or
// set format that is not understood is refused whole and rebuilt; nothing of it is used.
TEST_F(CacheTest, HostileStoredCachesEndInARebuild) {
  ExpectReport("The stored ArkCache is damaged");
  const GUID work = NewNamedSubcat(ArkID_Favorites, "Work");
  const TreeView fresh = CacheView(Handler().p);
  const std::string good = StoredCache();
  ASSERT_GT(good.size(), 100u);

  auto word = [](LONG value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
  // Record 1 starts after the count; its name length after the version.
  const std::string record = good.substr(4);
  auto withWordAt = [&](size_t offset, LONG value) {
    std::string bytes = good;
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
  };
  LONG nameLength = 0;
  std::memcpy(&nameLength, good.data() + 8, 4);
  const size_t parentsFormat =
      8 + 4 + nameLength + 16 + 16 + 1 + (good[8 + 4 + nameLength + 32] ? 20 : 0);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"count only", word(1)},
      {"huge count", word(0x7FFFFFFF) + record},
      {"negative count", word(-1) + record},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"cut before the last byte", good.substr(0, good.size() - 1)},
      {"entry version 1", withWordAt(4, 1)},
      {"entry version 3", withWordAt(4, 3)},
      {"huge name length", withWordAt(8, 0x7FFFFFF0)},
      {"set format 2", withWordAt(parentsFormat, 2)},
      {"huge set count", withWordAt(parentsFormat + 4, 0x10000000)},
  };
  int damaged = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EndServer();
    WriteProperty(ArkID_CategoryTree, PropID_ArkCache, c.bytes);
    NewServer();
    Face<IUIArks> handler = Handler();
    ASSERT_NE(handler.p, nullptr);
    EXPECT_EQ(CountLogged("The stored ArkCache is damaged"), ++damaged);
    EXPECT_EQ(CacheView(handler.p), fresh);
    EXPECT_EQ(handler->HasCategory(work), S_OK);
    // The rebuild stored a sound cache again.
    EXPECT_EQ(StoredCache().size(), good.size());
  }
}

// Clients change the tree while the handler is started; after each step the cache equals what a
// fresh rebuild would hold.
TEST_F(CacheTest, ChangesFromClientsKeepTheCacheEqualToAFreshRebuild) {
  StartHandler();
  ASSERT_TRUE(CacheFollowsServer());

  const GUID work = NewNamedSubcat(ArkID_Favorites, "Projects");
  ASSERT_TRUE(CacheFollowsServer()) << "add";
  const GUID old = NewNamedSubcat(work, "Old");
  const GUID deep = NewNamedSubcat(old, "Deep");
  const GUID inDeep = NewObject();
  ASSERT_EQ(Get(deep)->AddObject(inDeep), S_OK);
  ASSERT_TRUE(CacheFollowsServer()) << "add below";

  ASSERT_EQ(Get(work)->SetName("Work"), S_OK);
  ASSERT_TRUE(CacheFollowsServer()) << "rename";

  ASSERT_EQ(Get(ArkID_MyNewClips)->AddSubcat(deep), S_OK);
  ASSERT_TRUE(CacheFollowsServer()) << "second parent";

  const GUID object = NewObject();
  ASSERT_EQ(Get(work)->AddObject(object), S_OK);
  ASSERT_EQ(Get(ArkID_MyNewClips)->AddObject(object), S_OK);
  ASSERT_EQ(Get(work)->AddObject(NewObject()), S_OK);
  ASSERT_EQ(Get(work)->ForgetObject(object), S_OK);
  ASSERT_TRUE(CacheFollowsServer()) << "objects";

  // Old has no other parent: it is kept in Removed Items, with Deep below it.
  ASSERT_EQ(Get(work)->ForgetSubcat(old), S_OK);
  ASSERT_TRUE(CacheFollowsServer()) << "forget";
  Face<IUIArks> handler = Handler();
  EXPECT_EQ(handler->HasCategory(old), S_OK);
  EXPECT_EQ(handler->HasCategory(deep), S_OK);

  // Deep keeps Old; forgotten from Removed Items, Old is purged with Deep and its object.
  ASSERT_EQ(Get(ArkID_MyNewClips)->ForgetSubcat(deep), S_OK);
  ASSERT_TRUE(CacheFollowsServer()) << "forget the second parent";
  EXPECT_EQ(handler->HasCategory(deep), S_OK);
  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetSubcat(old), S_OK);
  ASSERT_TRUE(CacheFollowsServer()) << "purge";
  EXPECT_EQ(handler->HasCategory(old), S_FALSE);
  EXPECT_EQ(handler->HasCategory(deep), S_FALSE);
  EXPECT_FALSE(ObjectExists(inDeep));

  // The rights and the icon of a category: the handler hears the property's change. (The server
  // announces a category's property change on its parents once it takes a category's parents
  // from the category itself; the test tells the handler as that announcement does.)
  AccessRights::SetRightsOf(work, SuggestedRights{OwnerID_Stock, 0x22});
  TellPropertyChange(work, PropID_AccessRights);
  ASSERT_TRUE(CacheFollowsServer()) << "rights";
  {
    ObjectFace workObject(work);
    FaceQI<IResourceLocator> locator;
    ASSERT_TRUE(workObject.GetHandler(ArkID_ResourceMap, locator));
    ASSERT_EQ(
        locator->SetResource(ResTypeID_Icon, MakeGuid("{6E2D0C83-6B3F-4A51-9D7E-0A1B2C3D4E5F}")),
        S_OK);
  }
  TellPropertyChange(work, ResTypeID_Icon);
  ASSERT_TRUE(CacheFollowsServer()) << "icon";
  // Any other property changes nothing.
  TellPropertyChange(work, PropID_Description);
  ASSERT_TRUE(CacheFollowsServer()) << "other property";
}

// Event reactions only mark the cache changed: the stored cache is written at the server's next
// commit point (and when it stops), and then equals the live cache.
TEST_F(CacheTest, EventReactionsAreStoredOncePerBurstAtTheCommitPoint) {
  StartHandler();
  const std::string bound = StoredCache();
  ASSERT_FALSE(bound.empty());
  // The binding's rebuild leaves the cache marked: the first commit point writes it again.
  curator_->MarkCommitDue();
  curator_->CommitIfDue();
  const std::string first = StoredCache();

  const GUID work = NewNamedSubcat(ArkID_Favorites, "Work");
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Get(work)->AddObject(NewObject()), S_OK);
  ASSERT_TRUE(CacheFollowsServer());
  EXPECT_EQ(StoredCache(), first);  // nothing written per event

  curator_->MarkCommitDue();
  curator_->CommitIfDue();
  const std::string committed = StoredCache();
  EXPECT_NE(committed, first);
  // A commit point with nothing changed writes nothing.
  EXPECT_EQ(HandlerAs<IPelPersist>()->Commit(), S_OK);
  EXPECT_TRUE(StoredCache() == committed) << "the commit point stored a cache that lacked changes";

  // What was stored is the live cache: read back by a new server without a rebuild.
  ASSERT_EQ(Get(work)->SetName("Renamed"), S_OK);
  ASSERT_TRUE(CacheFollowsServer());
  TreeView live = CacheView(Handler().p);
  StopHandler();  // stores the rename
  Reopen();
  EXPECT_EQ(CacheView(Handler().p), live);
  EXPECT_EQ(RebuildsReported(), 1);
}

// The handler heard the server's changes on a caller thread, through this thread's messages: a
// commit point taken before they came stored the cache without them, next to the changes
// themselves, and a server stopped meanwhile stored it without them too. No message is served
// here between the changes and the commit point or the stop.
TEST_F(CacheTest, TheStoredCacheHoldsEveryChangeOfItsCommitPointAndOfAStop) {
  // The handler runs as the server runs it: the scheduler starts it, and stops it at the stop.
  curator_->StartScheduler();
  ASSERT_TRUE(curator_->HasScheduler());
  const GUID work = NewNamedSubcat(ArkID_Favorites, "Work");
  ASSERT_TRUE(CacheFollowsServer());
  auto change = [&](const std::string& round) {
    for (int i = 1; i <= 20; ++i)
      ASSERT_EQ(Get(work)->SetName((round + " " + std::to_string(i)).c_str()), S_OK);
    const GUID added = NewNamedSubcat(work, round.c_str());
    ASSERT_EQ(Get(added)->AddObject(NewObject()), S_OK);
  };

  change("Committed");
  curator_->CommitNow();
  const std::string committed = StoredCache();
  // Everything the handler hears from now on it had heard already: it stores nothing new.
  ASSERT_TRUE(CacheFollowsServer());
  EXPECT_EQ(HandlerAs<IPelPersist>()->Commit(), S_OK);
  EXPECT_TRUE(StoredCache() == committed) << "the commit point stored a cache that lacked changes";

  change("Stopped");
  // The server program's stop: the scheduled handlers stop, then the caller threads end.
  curator_->StopScheduler();
  CallerThreadHolder::Instance().StopThreads();
  ASSERT_TRUE(tamsel::testing::ServeUntil([] {
    LONG threads = 0;
    CallerThreadHolder::Instance().GetNumThreads(&threads);
    return threads == 0;
  }));
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  Reopen();
  EXPECT_EQ(CacheView(Handler().p), Server().View());
  EXPECT_EQ(RebuildsReported(), 1);
}

TEST_F(CacheTest, AnUncachedCategoryIsReportedAndLeavesTheOutPointerAlone) {
  ExpectReport("not found in cache");
  Face<IUIArks> handler = Handler();
  const GUID unknown = MakeGuid("{0A1B2C3D-0000-4000-8000-000000000001}");
  EXPECT_EQ(handler->HasCategory(unknown), S_FALSE);
  ICacheEntry* untouched = reinterpret_cast<ICacheEntry*>(0x1);
  EXPECT_EQ(handler->GetCacheEntry(unknown, &untouched), PEL_E_NOSUCHCATEGORY_LOOKUP);
  EXPECT_EQ(untouched, reinterpret_cast<ICacheEntry*>(0x1));
  EXPECT_EQ(CountLogged("Category requested (" + GuidToString(unknown) +
                        ") not found in cache for " + GuidToString(ArkID_CategoryTree) + "."),
            1);
}

// The query that hands an entry out is the answer: a NULL out-pointer is a failure, not S_OK.
TEST_F(CacheTest, GetCacheEntryAnswersTheFailureOfTheEntrysQuery) {
  Face<IUIArks> handler = Handler();
  EXPECT_EQ(handler->GetCacheEntry(ArkID_Favorites, nullptr), E_INVALIDARG);
  EXPECT_EQ(handler->GetRootEntry(nullptr), E_INVALIDARG);
}

TEST_F(CacheTest, TaskControlAndPersistAnswers) {
  ExpectReport("Pause Requested.  Pause not implemented.");
  Face<ITaskControl> control = HandlerAs<ITaskControl>();
  ASSERT_NE(control.p, nullptr);
  EXPECT_EQ(control->Pause(), E_FAIL);
  EXPECT_EQ(control->CanShutdown(), S_OK);
  EXPECT_EQ(HandlerAs<IPelPersist>()->Revert(), S_FALSE);
  Face<IKeepAlive> probe = HandlerAs<IKeepAlive>();
  ASSERT_NE(probe.p, nullptr);
  EXPECT_EQ(probe->Ping(), S_OK);
  // Shut down twice: the second call has nothing to disconnect.
  StartHandler();
  EXPECT_EQ(control->Shutdown(), S_OK);
  EXPECT_EQ(control->Shutdown(), S_OK);
  control.Release();
  started_ = false;
  AwaitSinkThread();
}

}  // namespace
}  // namespace userarkstest
