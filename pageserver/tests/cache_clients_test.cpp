// The category cache with the real server while clients come and go: the scheduler starts the
// cache with the first client's session, and a category that another program makes after that
// client ended reaches the cache, the picker's tree and its page.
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

}  // namespace
}  // namespace pageservertest
