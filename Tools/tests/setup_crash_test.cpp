// tamsel-setup and a crash of the database server: killed (SIGKILL) right after setup ended, or at
// random moments while setup populates, the server leaves a database that is whole, or one that
// still holds the flag of an unfinished population and that the next run of setup completes.
// Setup says the database is initialized only when it is stored whole, and populates again a
// database that has no category tree, flagged or not. Whole means, as a server
// started afresh finds it: the stock user tree, the type categories, the manual's entries, and
// this release's version, so that no session is told the database was made by an earlier release.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "Common/PrimaryDB.h"
#include "Common/files/PopulationFlag.h"
#include "admin/shared/StockWebInstall.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "store/interfaces/CoreKinds.h"
// After the stream interfaces: its child processes' <fcntl.h> defines LOCK_WRITE, which they name.
#include "Tools/tests/tools_fixture.h"

namespace toolstest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kPopulating[] = "The database is being initialized...";
constexpr char kPopulated[] = "The database has been initialized.";

// The stock user tree: each category with the parent that lists it.
constexpr std::pair<GUID, GUID> kStockTree[] = {
    {ArkID_User, ArkID_Root},
    {ArkID_UserProfiles, ArkID_User},
    {ArkID_VisibleObjects, ArkID_User},
    {ArkID_CategoryTree, ArkID_VisibleObjects},
    {ArkID_Favorites, ArkID_CategoryTree},
    {ArkID_RemovedItems, ArkID_CategoryTree},
    {ArkID_MyNewClips, ArkID_CategoryTree},
    {ArkID_BitBucket, ArkID_Root},
    {ArkID_Version, ArkID_Root},
    // Type categories that the components install.
    {ArkID_Guid, ArkID_Root},
    {ArkID_Name, ArkID_Root},
};

class SetupCrashTest : public ToolsTest {
 protected:
  // The ids of the manual's entries, as the installed documents folder maps them.
  static std::vector<GUID> ManualEntries() {
    RegistryKey record;
    record.Open(HKEY_LOCAL_MACHINE, "Software\\Orvale\\AppInstall", KEY_READ);
    const std::string props =
        ReadWholeFile(record.GetString("Manual docs") + "/StockWebProps.xml").value_or("");
    const std::regex id("<object-id>(\\{[0-9A-F-]+\\})</object-id>");
    std::vector<GUID> ids;
    for (auto it = std::sregex_iterator(props.begin(), props.end(), id);
         it != std::sregex_iterator(); ++it)
      ids.push_back(guid((*it)[1].str()));
    return ids;
  }

  static bool Lists(ICurator* server, const GUID& parent, const GUID& child) {
    Face<ICategory> category;
    if (FAILED(server->GetCategoryIDed(parent, &category.p)) || category.IsEmpty()) return false;
    Face<ICategoryEnum> subcats;
    if (FAILED(category->ListSubcats(&subcats.p)) || subcats.IsEmpty()) return false;
    return subcats->HasObject(child) == S_OK;
  }

  // The database as a server started afresh opens it (the killed one's journal carried out).
  void ExpectWhole() {
    Face<ICurator> server = Server();
    ASSERT_FALSE(server.IsEmpty());
    for (const auto& [child, parent] : kStockTree)
      EXPECT_TRUE(Lists(server, parent, child))
          << GuidToString(parent) << " does not list " << GuidToString(child);
    EXPECT_EQ(Stringer(ArkID_Version).Read(PropID_Version), "2.0");
    const std::vector<GUID> manual = ManualEntries();
    EXPECT_GE(manual.size(), 2u);
    for (const GUID& id : manual) EXPECT_TRUE(StockWebInstalled(id)) << GuidToString(id);
  }

  static bool KillServer() { return tamsel::testing::KillPublishedServer(CLSID_Curator); }

  // What a run wrote to the end, once it has ended (a server it left keeps its output open).
  static void ReadRest(tamsel::testing::ChildProcess& child, ProgramRun* run) {
    run->exitCode = child.WaitExitCode(60000).value_or(-3);
    while (std::optional<std::string> line = child.ReadLine(100)) run->lines.push_back(*line);
  }

  // Stops the server and removes the database with its record, for the next round.
  void RemoveDatabase() {
    StopServer();
    DeletePrimaryDBRecord(true);
    std::filesystem::remove_all(DefaultFolder());
  }

  // The next run of setup makes the database whole, and no program is told of an earlier
  // release.
  void ExpectTheNextRunCompletes() {
    const ProgramRun again = RunSetup();
    ASSERT_EQ(again.exitCode, 0) << ::testing::PrintToString(again.lines);
    EXPECT_THAT(again.lines, Not(Contains(HasSubstr("earlier release"))));
    EXPECT_FALSE(IsCreateIncomplete(DefaultFolder()));
    ExpectWhole();
  }
};

// Regression: setup said the database was initialized while nothing of the population was on
// disk (the server's commit timer had not fired yet); the kill left a root without categories,
// which the next run took for a ready database.
TEST_F(SetupCrashTest, KilledRightAfterSetupEndedTheServerKeepsTheWholePopulation) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const ProgramRun run = RunSetup();
    ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
    ASSERT_EQ(run.lines.back(), kPopulated);
    ASSERT_TRUE(KillServer());
    EXPECT_FALSE(IsCreateIncomplete(DefaultFolder()));
    ExpectWhole();
    const ProgramRun again = RunSetup();
    ASSERT_EQ(again.exitCode, 0) << ::testing::PrintToString(again.lines);
    EXPECT_EQ(again.lines.back(),
              "The category database in " + DefaultFolder() + " exists; nothing to create.");
    RemoveDatabase();
  }
}

// Killed at random moments of the population: a run that says the database is initialized left
// it whole; any other left the flag; the next run completes the database either way.
TEST_F(SetupCrashTest, KilledWhileSetupPopulatesTheNextRunCompletesTheDatabase) {
  // How long an uninterrupted population takes here.
  DWORD took = 0;
  {
    tamsel::testing::ChildProcess setup(TAMSEL_SETUP_PATH, {}, /*withErrors=*/true);
    setup.CloseInput();
    DWORD start = 0;
    while (std::optional<std::string> line = setup.ReadLine()) {
      if (*line == kPopulating) start = GetTickCount();
      if (*line == kPopulated) took = GetTickCount() - start;
      if (*line == kPopulated) break;
    }
    ASSERT_GT(start, 0u);
    ASSERT_EQ(setup.WaitExitCode(60000), 0);
  }
  RemoveDatabase();

  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    // The i-th kill lies in the i-th part of the population.
    std::uniform_int_distribution<DWORD> at(round * took / kRounds, (round + 1) * took / kRounds);
    const DWORD delay = at(random);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", killed " + std::to_string(delay) +
                 " ms into a population of " + std::to_string(took) + " ms");
    ProgramRun run;
    {
      tamsel::testing::ChildProcess setup(TAMSEL_SETUP_PATH, {}, /*withErrors=*/true);
      setup.CloseInput();
      while (std::optional<std::string> line = setup.ReadLine()) {
        run.lines.push_back(*line);
        if (*line == kPopulating) break;
      }
      Sleep(delay);
      ASSERT_TRUE(KillServer());
      ReadRest(setup, &run);
    }
    EXPECT_THAT(run.lines, Not(Contains(HasSubstr("earlier release"))));
    if (run.exitCode == 0) {
      EXPECT_EQ(run.lines.back(), kPopulated);
      EXPECT_FALSE(IsCreateIncomplete(DefaultFolder()));
      ExpectWhole();
    } else {
      EXPECT_THAT(run.lines, Not(Contains(kPopulated)));
      EXPECT_TRUE(IsCreateIncomplete(DefaultFolder())) << ::testing::PrintToString(run.lines);
    }
    ExpectTheNextRunCompletes();
    RemoveDatabase();
  }
}

// Regression: an earlier build removed the flag before the population was stored, and a crash
// left a database of the root and the persistence manager's category, which setup took for a
// ready one for good. Without "The Category tree" it is populated again.
TEST_F(SetupCrashTest, ADatabaseWithoutItsCategoryTreeIsPopulatedAgain) {
  std::string failure;
  ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(DefaultFolder()));
  ASSERT_FALSE(Server().IsEmpty());  // the root and "Local Persist Manager", stored
  StopServer();
  ASSERT_FALSE(IsCreateIncomplete(DefaultFolder()));
  const ProgramRun run = RunSetup();
  ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
  EXPECT_THAT(run.lines, Contains("The category database in " + DefaultFolder() +
                                  " was not completely populated; populating it again."));
  EXPECT_EQ(run.lines.back(), kPopulated);
  ExpectWhole();
}

}  // namespace
}  // namespace toolstest
