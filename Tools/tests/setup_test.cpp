// tamsel-setup on a fresh home: registration, the default database record and folder, population
// through the activated server; a second run that only registers again; a database whose
// population did not finish is populated again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "Common/COM/guid.h"
#include "Common/PrimaryDB.h"
#include "Tools/setup/CreateIncompleteFlag.h"
#include "Tools/setup/DatabaseRecord.h"
#include "Tools/tests/tools_fixture.h"
#include "store/interfaces/CoreKinds.h"

namespace toolstest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::StartsWith;

// The files of a folder with their contents.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadWholeFile(entry.path().string()).value_or("?");
  return files;
}

std::string RecordValue(const char* name) { return OpenPrimaryDBKey(KEY_READ).GetString(name); }

std::string MachineValue(const char* key, const char* name) {
  RegistryKey settings;
  settings.Open(HKEY_LOCAL_MACHINE, key, KEY_READ);
  return settings.GetString(name);
}

bool IsRegularFile(const std::string& path) { return std::filesystem::is_regular_file(path); }

class SetupTest : public ToolsTest {
 protected:
  // The root holds the type categories the components install, by name.
  void ExpectPopulated() {
    Face<ICurator> server = Server();
    ASSERT_FALSE(server.IsEmpty());
    std::vector<std::pair<std::string, GUID>> subcats = RootSubcats(server);
    EXPECT_THAT(subcats, IsSupersetOf({std::pair<std::string, GUID>{"Guid", ArkID_Guid},
                                       {"String", ArkID_String},
                                       {"Name", ArkID_Name},
                                       {"Local Persist Manager", ArkID_LocalPersistManager}}));
  }
};

TEST_F(SetupTest, CreatesAPopulatedDatabaseAndASecondRunOnlyRegisters) {
  ProgramRun first = RunSetup();
  ASSERT_EQ(first.exitCode, 0) << ::testing::PrintToString(first.lines);
  EXPECT_THAT(first.lines,
              ElementsAre(StartsWith("Registered "), StartsWith("Registered the database server "),
                          StartsWith("Pointed the page style and documents at "),
                          "Web clippings are kept in " + home() + "/data/Orvale/ArkClippings.",
                          StartsWith("Registered the browser "),
                          "Created the category database in " + DefaultFolder() + ".",
                          StartsWith("Populated the category database with ")));
  // The web clippings folder the envelopes resolve their root through, and the browser's desktop
  // entry for tamsel: links, inside the home.
  EXPECT_TRUE(IsDirectory(home() + "/data/Orvale/ArkClippings"));
  EXPECT_TRUE(IsRegularFile(home() + "/share/applications/tamsel.desktop"));
  EXPECT_TRUE(IsRegularFile(home() + "/share/applications/mimeapps.list"));

  EXPECT_EQ(RecordValue("Path"), DefaultFolder());
  EXPECT_EQ(RecordValue("Desc"), "The category database of the current user.");
  EXPECT_NE(guid(RecordValue("GUID")), GUID_NULL);
  EXPECT_TRUE(IsDirectory(DefaultFolder()));
  EXPECT_FALSE(tamsel::setup::IsCreateIncomplete(DefaultFolder()));
  ExpectPopulated();
  StopServer();
  // The pages' settings name the installed style sheet, images and documents folders.
  EXPECT_TRUE(IsRegularFile(MachineValue("Software\\Orvale\\Style", "summaryCSS")));
  EXPECT_TRUE(IsRegularFile(MachineValue("Software\\Orvale\\Style", "summaryImgRoot") +
                            "/tamsel.gif"));
  EXPECT_TRUE(IsDirectory(MachineValue("Software\\Orvale\\AppInstall", "Manual docs")));
  EXPECT_TRUE(
      IsDirectory(MachineValue("Software\\Orvale\\AppInstall", "StockDescription docs")));

  const std::string databaseID = RecordValue("GUID");
  const auto files = Snapshot(DefaultFolder());
  ProgramRun second = RunSetup();
  ASSERT_EQ(second.exitCode, 0) << ::testing::PrintToString(second.lines);
  EXPECT_THAT(
      second.lines,
      ElementsAre(StartsWith("Registered "), StartsWith("Registered the database server "),
                  StartsWith("Pointed the page style and documents at "),
                  StartsWith("Web clippings are kept in "), StartsWith("Registered the browser "),
                  "The category database in " + DefaultFolder() + " exists; nothing to create."));
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);
  EXPECT_EQ(RecordValue("GUID"), databaseID);
  EXPECT_EQ(Snapshot(DefaultFolder()), files);
}

// A population that failed or was interrupted leaves the flag: the next run populates again.
TEST_F(SetupTest, PopulatesAgainADatabaseWhosePopulationDidNotFinish) {
  const std::string folder = home() + "/elsewhere/Category database";
  ASSERT_TRUE(tamsel::setup::CreateDatabase(folder));
  ASSERT_TRUE(tamsel::setup::SetCreateIncomplete(folder));

  ProgramRun run = RunSetup();
  ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
  EXPECT_THAT(run.lines,
              ElementsAre(StartsWith("Registered "), StartsWith("Registered the database server "),
                          StartsWith("Pointed the page style and documents at "),
                          StartsWith("Web clippings are kept in "),
                          StartsWith("Registered the browser "),
                          "The category database in " + folder +
                              " was not completely populated; populating it again.",
                          StartsWith("Populated the category database with ")));
  EXPECT_EQ(RecordValue("Path"), folder);
  EXPECT_FALSE(tamsel::setup::IsCreateIncomplete(folder));
  ExpectPopulated();
  StopServer();
}

// A server program whose path holds a blank is still started by activation; a path the command
// line cannot carry is refused.
TEST_F(SetupTest, TheServerProgramIsRegisteredAsACommandLine) {
  std::string failure;
  ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
  ASSERT_TRUE(tamsel::setup::CreateDatabase(home() + "/database"));
  const std::string program = home() + "/with blank/Curator";
  ASSERT_TRUE(CreateDirectories(home() + "/with blank"));
  std::filesystem::create_symlink(tamsel::testing::CuratorProgram(), program);
  ASSERT_TRUE(tamsel::setup::RegisterServerProgram(program, &failure)) << failure;
  EXPECT_EQ(tamsel::testing::ReadText(
                tamsel::testing::ClassKey(CLSID_CuratorSessionSet) + "\\LocalServer32", nullptr),
            '"' + program + '"');
  EXPECT_FALSE(Server().IsEmpty());
  StopServer();

  EXPECT_FALSE(tamsel::setup::RegisterServerProgram(home() + "/a\"b/Curator", &failure));
}

}  // namespace
}  // namespace toolstest
