// The category cache with the server program, read by this test process through proxies: built
// on a database populated through the population driver, kept current by this client's changes
// while started, stored when the server stops, and read back by the next server without a
// rebuild; started by the scheduler when a session begins, through schedules that this process
// changes and that last over a restart.
#include <gtest/gtest.h>

#include "client/PelServices.h"
#include "curator/interfaces/Sessions.h"
#include "curator/interfaces/TaskControl.h"
#include "curator/server/tests/server_process_fixture.h"
#include "scheduler/interfaces/Scheduler.h"
#include "testsupport/apartments.h"
#include "testsupport/populate_database.h"
#include "userarks/tests/cache_views.h"

namespace userarkstest {
namespace {

class CacheServerTest : public servertest::CuratorServerTest {
 protected:
  void SetUp() override {
    CuratorServerTest::SetUp();
    MakeDatabase();
    ASSERT_TRUE(tamsel::testing::PopulateDatabase(tamsel::testing::InstalledLibraries()).ok);
    services_ = std::make_unique<PelServices>();
    ASSERT_FALSE(Get(ArkID_CategoryTree).IsEmpty());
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

  // The server program started by this test, its standard error read with its output, and a
  // session of this process: the start of the session set starts the scheduler.
  void StartSession() {
    server_ = std::make_unique<servertest::ChildProcess>(
        tamsel::testing::CuratorProgram(), std::vector<std::string>{"/Embedding"}, true);
    ASSERT_TRUE(tamsel::testing::WaitUntilPublished(CLSID_CuratorSessionSet, server_.get()));
    services_ = std::make_unique<PelServices>();
    set_.p = servertest::CreateLocal<ISessionSet>(CLSID_CuratorSessionSet);
    ASSERT_NE(set_.p, nullptr);
    ASSERT_EQ(set_->OpenSession(0, &session_.p), S_OK);
  }
  // Ends the session and the server; what the server wrote.
  std::string EndSession() {
    session_.Release();
    set_.Release();
    StopServer();
    std::string output;
    if (server_) {
      while (std::optional<std::string> line = server_->ReadLine()) output += *line + "\n";
      server_->Wait();
    }
    server_.reset();
    return output;
  }
  template <class I>
  Face<I> SchedulerAs() {
    return QueryFace<I>(Get(ArkID_Scheduler));
  }

  std::unique_ptr<PelServices> services_;
  std::unique_ptr<servertest::ChildProcess> server_;
  Face<ISessionSet> set_;
  Face<ISession> session_;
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

TEST_F(CacheServerTest, TheSchedulerStartsTheCacheWithTheServerAndKeepsSchedulesOverARestart) {
  StopServer();
  StartSession();
  // The scheduler has made the handler (building its cache) and started it: a category made now
  // reaches the cache through the handler's events.
  ASSERT_TRUE(tamsel::testing::ServeUntil(
      [&] { return Logged("ArkCache not present.  Rebuilding.") == 1; }));
  Face<IUIArks> handler = Handler();
  ASSERT_NE(handler.p, nullptr);
  const GUID early = NewSubcat(ArkID_Favorites, "made after the start");
  EXPECT_TRUE(tamsel::testing::ServeUntil([&] { return handler->HasCategory(early) == S_OK; }));
  handler.Release();

  // From this process: lists that do not hold their count are refused; the handler's own
  // schedule goes, and one that only RunNow fires takes its place.
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  ASSERT_NE(schedule.p, nullptr);
  const TargetSpec target{ArkID_CategoryTree, IID_OF(IUIArks)};
  CriteriaRecord run{0, MakeGuid("{0E0E0E0E-0000-4000-8000-0000000000E1}"), 0, 0, GUID_NULL, -1, 0};
  GUID id = GUID_NULL;
  EXPECT_EQ(schedule->Schedule(target, CriteriaList{1, 2, &run}, &id), E_INVALIDARG);
  EXPECT_TRUE(FAILED(schedule->Schedule(target, CriteriaList{2, 2, nullptr}, &id)));
  EXPECT_EQ(id, GUID_NULL);
  EXPECT_EQ(schedule->Unschedule(ScheduleID_UiArkHandler), S_OK);
  ASSERT_EQ(schedule->Schedule(target, CriteriaList{1, 1, &run}, &id), S_OK);
  EXPECT_NE(id, GUID_NULL);
  schedule.Release();
  // A database of this release: no upgrade was offered.
  EXPECT_EQ(EndSession().find("Upgrade Available"), std::string::npos);

  StartSession();
  Face<IPelScheduler> scheduler = SchedulerAs<IPelScheduler>();
  ASSERT_NE(scheduler.p, nullptr);
  EXPECT_EQ(scheduler->RunNow(ScheduleID_UiArkHandler, 0), PEL_E_NOSUCHSCHEDULE);
  handler = Handler();
  ASSERT_NE(handler.p, nullptr);
  EXPECT_EQ(scheduler->RunNow(id, 0), S_OK);
  const GUID late = NewSubcat(ArkID_Favorites, "made after RunNow");
  EXPECT_TRUE(tamsel::testing::ServeUntil([&] { return handler->HasCategory(late) == S_OK; }));
  handler.Release();
  scheduler.Release();
  EXPECT_EQ(EndSession().find("Upgrade Available"), std::string::npos);
}

}  // namespace
}  // namespace userarkstest
