// Population with the user categories: the Shelfkeeper library's entry points on a database that
// holds only what the store components install, with the scheduler's library populated before it
// as the population driver orders them; and a server start that starts the UI-categories handler
// through its schedule.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/AccessRights.h"
#include "client/Stringer.h"
#include "curator/SessionSetFactory.h"
#include "curator/interfaces/Sessions.h"
#include "scheduler/interfaces/Scheduler.h"
#include "userarks/tests/user_arks_fixture.h"

namespace userarkstest {
namespace {

using tamsel::testing::CallEntryPoint;

std::string Bytes(const void* data, size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

class RegistrationTest : public curatortest::CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    std::vector<std::string> libraries = curatortest::ComponentLibraries();
    for (const char* path : {PELITEM_LIBRARY_PATH, NAMEINDEX_LIBRARY_PATH}) {
      libraries.push_back(tamsel::testing::Canonical(path));
      ASSERT_EQ(CallEntryPoint(libraries.back(), "DllRegisterServer"), S_OK) << path;
    }
    ASSERT_TRUE(tamsel::testing::PopulateDatabase(libraries).ok);
    shelfkeeper_ = tamsel::testing::Canonical(SHELFKEEPER_PATH);
    timekeeper_ = tamsel::testing::Canonical(TIMEKEEPER_PATH);
    for (const std::string& library : {shelfkeeper_, timekeeper_})
      ASSERT_EQ(CallEntryPoint(library, "DllRegisterServer"), S_OK) << library;
    // Looked up before they are made: the stock categories and "Scheduler"; no stored schedules
    // in a new database.
    ExpectReport("A COM interface method returned 0x80070057");
    ExpectReport("A COM interface method returned 0x80030002");
    ExpectReport("Failed \"iPropSet\".");
  }

  HRESULT RegisterScheduler() { return CallEntryPoint(timekeeper_, "PellinRegister"); }
  HRESULT Register() { return CallEntryPoint(shelfkeeper_, "PellinRegister"); }

  std::string shelfkeeper_;
  std::string timekeeper_;
};

TEST_F(RegistrationTest, PopulationMakesTheStockTreeAndTheScheduleAndRepeatedAddsNothing) {
  EXPECT_EQ(CallEntryPoint<LONG>(shelfkeeper_, "PellinRegisterInfo", 0), 0x100);
  // A stock category that exists already keeps its name and parent.
  Face<ICategory> favorites;
  ASSERT_EQ(Root()->CreateSubcatIDed(ArkID_Favorites, &favorites.p), S_OK);
  ASSERT_EQ(favorites->SetName("Mine"), S_OK);
  ASSERT_EQ(RegisterScheduler(), S_OK);

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(Register(), S_OK);
    struct Stock {
      GUID id;
      const char* name;
      GUID parent;
    } const stock[] = {
        {ArkID_User, "User", ArkID_Root},
        {ArkID_UserProfiles, "User Profiles", ArkID_User},
        {ArkID_VisibleObjects, "Visible Objects", ArkID_User},
        {ArkID_CategoryTree, "The Category tree", ArkID_VisibleObjects},
        {ArkID_Favorites, "Mine", ArkID_Root},
        {ArkID_RemovedItems, "Removed Items", ArkID_CategoryTree},
        {ArkID_MyNewClips, "My New Clips", ArkID_CategoryTree},
        {ArkID_BitBucket, "Bit Bucket", ArkID_Root},
        {ArkID_Version, "Version", ArkID_Root},
    };
    for (const Stock& s : stock) {
      Face<ICategory> category = Get(s.id);
      ASSERT_NE(category.p, nullptr) << s.name;
      EXPECT_EQ(NameOf(category), s.name);
      EXPECT_EQ(Parents(category), std::vector<GUID>{s.parent}) << s.name;
    }
    // Each handler once, however often population runs.
    EXPECT_EQ(Handlers(Get(ArkID_CategoryTree)), std::vector<GUID>{CLSID_UiArkHandler});
    EXPECT_EQ(Handlers(Get(ArkID_UserProfiles)), std::vector<GUID>{CLSID_StringToGuidMap});
    EXPECT_EQ(Handlers(Get(ArkID_VisibleObjects)), std::vector<GUID>{CLSID_RemovedItemHandler});
    for (const auto& [id, bits] :
         {std::pair{ArkID_CategoryTree, 0x10}, std::pair{ArkID_Favorites, 0x76},
          std::pair{ArkID_RemovedItems, 0x20}}) {
      AccessRights rights(id);
      rights.LoadRights();
      ASSERT_TRUE(rights.HasRights());
      EXPECT_EQ(rights.Rights().ownerID, OwnerID_Stock);
      EXPECT_EQ(rights.Rights().rights, bits);
    }
    EXPECT_EQ(Stringer(ArkID_Version).Read(PropID_Version), "2.0");

    // One schedule with one run: start the handler of "The Category tree" when the server starts.
    const uint32_t one = 1;
    const TargetSpec target{ArkID_CategoryTree, IID_OF(IUIArks)};
    EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_ScheduleTargets),
              Bytes(&one, 4) + Bytes(&ScheduleID_UiArkHandler, 16) + Bytes(&target, 32));
    const std::string runs = ReadProperty(ObjID_Scheduler, PropID_Schedules);
    ASSERT_EQ(runs.size(), 4u + 16 + 4 + 68);
    EXPECT_EQ(runs.substr(0, 24),
              Bytes(&one, 4) + Bytes(&ScheduleID_UiArkHandler, 16) + Bytes(&one, 4));
    const CriteriaRecord run{0, EventID_CuratorStart, 0, 0, GUID_NULL, -1, -1};
    EXPECT_EQ(runs.substr(40), Bytes(&run, sizeof run));
  }
}

TEST_F(RegistrationTest, WithoutTheSchedulerTheTreeIsMadeAndTheFailureAnswered) {
  EXPECT_EQ(Register(), E_FAIL);
  EXPECT_NE(Get(ArkID_CategoryTree).p, nullptr);
  EXPECT_EQ(Handlers(Get(ArkID_VisibleObjects)), std::vector<GUID>{CLSID_RemovedItemHandler});

  // A "Scheduler" category without the scheduler: reported, and asked again later.
  Face<ICategory> bare;
  ASSERT_EQ(Root()->CreateSubcatIDed(ArkID_Scheduler, &bare.p), S_OK);
  ExpectReport("Failed \"iScheduler\".");
  EXPECT_EQ(Register(), S_FALSE);
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_Schedules), "");
}

TEST_F(RegistrationTest, WithoutAServerNothingIsInstalledAndTheFailureAnswered) {
  ASSERT_EQ(RegisterScheduler(), S_OK);
  ASSERT_EQ(Register(), S_OK);
  // Unregistering takes the UI-categories handler off "The Category tree", nothing else.
  EXPECT_EQ(CallEntryPoint(shelfkeeper_, "DllUnregisterServer"), S_OK);
  EXPECT_TRUE(Handlers(Get(ArkID_CategoryTree)).empty());
  EXPECT_EQ(Handlers(Get(ArkID_VisibleObjects)), std::vector<GUID>{CLSID_RemovedItemHandler});

  EndServer();
  ExpectReport("A COM interface method returned 0x80004004");
  EXPECT_EQ(Register(), PEL_E_NOCURATOR);
  EXPECT_EQ(CallEntryPoint(shelfkeeper_, "DllUnregisterServer"), S_OK);
}

// A populated database: the start of a session set starts the scheduler, which starts the
// UI-categories handler, whose cache then follows the changes of the tree until the server stops,
// also after the set ended; the database is of this release, so no upgrade is offered.
TEST_F(RegistrationTest, ASessionStartStartsTheCategoryCacheOfAPopulatedDatabase) {
  ASSERT_EQ(RegisterScheduler(), S_OK);
  ASSERT_EQ(Register(), S_OK);
  Boxes().clear();
  curator::SessionSetFactory::Instance().Attach(curator_);
  Face<ISessionSet> set;
  ASSERT_EQ(curator::SessionSetFactory::Instance().CreateInstance(nullptr, IID_OF(ISessionSet),
                                                                  reinterpret_cast<void**>(&set.p)),
            S_OK);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().caption;

  // The handler was made by the scheduler (its cache built then); a category made now reaches
  // the cache only through the events of a started handler.
  ExpectReport("ArkCache not present.  Rebuilding.");
  Face<IUIArks> handler;
  ASSERT_TRUE(tamsel::testing::ServeUntil(
      [&] { return CountLogged("ArkCache not present.  Rebuilding.") == 1; }));
  ASSERT_EQ(Get(ArkID_CategoryTree)
                ->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&handler.p)),
            S_OK);
  Face<ICategory> made = NewSubcat(Get(ArkID_Favorites), "made after the start");
  const GUID id = IdOf(made);
  EXPECT_TRUE(tamsel::testing::ServeUntil([&] { return handler->HasCategory(id) == S_OK; }));
  made.Release();
  // The end of the set leaves the scheduler and the handler running while the server runs: a
  // category made after it still reaches the cache.
  set.Release();
  Face<ICategory> later = NewSubcat(Get(ArkID_Favorites), "made after the set ended");
  const GUID laterId = IdOf(later);
  EXPECT_TRUE(tamsel::testing::ServeUntil([&] { return handler->HasCategory(laterId) == S_OK; }));
  handler.Release();
  later.Release();
  // The server's stop ends them (its message loop has stopped the caller threads before); the
  // caller threads end and give back what they held.
  auto threadsLeft = [] {
    LONG threads = 0;
    CallerThreadHolder::Instance().GetNumThreads(&threads);
    return threads;
  };
  CallerThreadHolder::Instance().StopThreads();
  EXPECT_TRUE(tamsel::testing::ServeUntil([&] { return threadsLeft() == 0; }));
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EndServer();
  curator::SessionSetFactory::Instance().Attach(nullptr);
}

}  // namespace
}  // namespace userarkstest
