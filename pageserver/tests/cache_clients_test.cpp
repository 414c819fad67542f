// The category cache with the real server while clients come and go: the scheduler starts the
// cache before the server serves its first client, and a category that another program makes
// after that client ended, or that a client without a session makes, reaches the cache, the
// picker's tree and the pages.
#include <memory>
#include <string>

#include "pageserver/tests/server_fixture.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/ServerTreeSource.h"
#include "platform/ui/ui_application.h"
#include "testsupport/ui_test.h"

namespace pageservertest {
namespace {

std::string PageUrl(const GUID& id) { return "tamsel:navigate?id=" + GuidToString(id); }

class CacheClientsTest : public PageServerTest {
 protected:
  // The picker's tree needs the application, made before the runtime starts.
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());
    PageServerTest::SetUp();
  }
};

// As soon as the last client with a session ended, the scheduler stopped the cache: it heard no
// more changes, so a category made afterwards by another program got an "Item: ..." page and was
// missing from the tree.
TEST_F(CacheClientsTest, ACategoryMadeAfterAClientEndedReachesTheCacheTheTreeAndItsPage) {
  MakePopulatedDatabase(false);

  // A first client: tamsel-fetch opens its session (the scheduler starts the cache), shows a page
  // and ends.
  Fetched first = Fetch({PageUrl(ArkID_Favorites)});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("<title>Category Summary for Favorites</title>"), std::string::npos);

  // Another program makes a category after that.
  servertest::ChildProcess other(SERVER_TEST_CLIENT_PATH, {});
  ASSERT_TRUE(other.Started());
  other.Send("create " + GuidToString(ArkID_Favorites) + " Made-later");
  GUID made = GUID_NULL;
  ASSERT_TRUE(ParseGuid(other.ReadLine().value_or(""), made));
  other.Send("quit");
  other.Wait();

  // The cache.
  IUnknown* handler = services_->GetUICategories(ArkID_CategoryTree);
  ASSERT_NE(handler, nullptr);
  Face<IUIArks> cache;
  ASSERT_EQ(handler->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&cache.p)), S_OK);
  handler->Release();
  EXPECT_TRUE(tamsel::testing::RunUntil([&] { return cache->HasCategory(made) == S_OK; }, 10000));
  cache.Release();

  // The picker's load of Favorites.
  {
    ArkTreeCore tree(std::make_unique<ServerTreeSource>());
    tree.SetRoot(ArkID_Favorites, false);
    tree.Rebuild();
    EXPECT_NE(tree.FirstWithId(made), nullptr);
  }

  // Its page, through a client that starts and ends again.
  Fetched page = Fetch({PageUrl(made)});
  ASSERT_EQ(page.exitCode, 0) << page.output;
  EXPECT_NE(page.output.find("<title>Category Summary for Made-later</title>"), std::string::npos)
      << page.output.substr(0, 400);

  // Left by its last client, the server stops by itself: the scheduler and the cache stop first
  // and let their categories go, so nothing is left for the server object to force.
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  services_.reset();
  EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
  EXPECT_EQ(Logged("categoriesByID.IsEmpty()"), 0);
  EXPECT_EQ(Logged("failed to disconnect"), 0);
  EXPECT_EQ(Logged("Failed dis-connect-UIArks"), 0);
}

// A client that never opens a session (as the file manager's drop host) was not heard: the
// scheduler, and with it the cache, started only with a session, so what such a client made on
// a server of its own was missing from the cache and from the pages, also those of the next
// server.
TEST_F(CacheClientsTest, WhatAClientWithoutASessionMakesReachesTheCacheAndThePages) {
  // The cache is stored with the server that populated the database; that server had sessions,
  // so the client gets a server of its own.
  MakePopulatedDatabase();
  const pid_t populating = tamsel::testing::PublishedServerPid(CLSID_Curator);
  ForceShutdown(services_->GetCurator().p);
  services_.reset();
  ASSERT_TRUE(tamsel::testing::WaitUntilGone(populating));

  servertest::ChildProcess other(SERVER_TEST_CLIENT_PATH, {});
  ASSERT_TRUE(other.Started());
  other.Send("create " + GuidToString(ArkID_Favorites) + " Made-without-a-session");
  GUID made = GUID_NULL;
  ASSERT_TRUE(ParseGuid(other.ReadLine().value_or(""), made));
  other.Send("addobj " + GuidToString(made));
  GUID object = GUID_NULL;
  ASSERT_TRUE(ParseGuid(other.ReadLine().value_or(""), object));
  other.Send("quit");
  other.Wait();

  // The cache of that server.
  services_ = std::make_unique<PelServices>();
  IUnknown* handler = services_->GetUICategories(ArkID_CategoryTree);
  ASSERT_NE(handler, nullptr);
  Face<IUIArks> cache;
  ASSERT_EQ(handler->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&cache.p)), S_OK);
  handler->Release();
  auto firstCachedObject = [&] {
    Face<ICacheEntry> entry;
    Face<IGuidList> objects;
    GUID first = GUID_NULL;
    if (cache->HasCategory(made) != S_OK || FAILED(cache->GetCacheEntry(made, &entry.p)) ||
        !entry.p || FAILED(entry->ListObjects(&objects.p)) || !objects.p ||
        FAILED(objects->GetAt(0, &first)))
      return GUID_NULL;
    return first;
  };
  EXPECT_TRUE(tamsel::testing::RunUntil([&] { return firstCachedObject() == object; }, 10000));
  cache.Release();

  // The pages, from the next server.
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  services_.reset();
  EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
  const Fetched favorites = Fetch({PageUrl(ArkID_Favorites) + "&xml"});
  ASSERT_EQ(favorites.exitCode, 0) << favorites.output;
  EXPECT_NE(favorites.output.find("<Name>Made-without-a-session</Name>"), std::string::npos)
      << favorites.output;
  const Fetched own = Fetch({PageUrl(made) + "&xml"});
  ASSERT_EQ(own.exitCode, 0) << own.output;
  EXPECT_NE(own.output.find("<ChildObjects><Object>"), std::string::npos) << own.output;
}

}  // namespace
}  // namespace pageservertest
