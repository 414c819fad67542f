// tamsel-setup on a fresh home: registration (the administration component included), the
// default database record and folders, creation and population through the administration's
// population with the activated server; a second run that only registers again; a database whose
// population did not finish (left so, or cut short by a kill) is populated again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "Common/COM/guid.h"
#include "Common/PrimaryDB.h"
#include "Common/files/EmptyFile.h"
#include "Tools/tests/tools_fixture.h"
#include "admin/StoreSteward/StewardClasses.h"
#include "admin/shared/Population.h"
#include "store/interfaces/CoreKinds.h"

namespace toolstest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::StartsWith;

std::string RecordValue(const char* name) { return OpenPrimaryDBKey(KEY_READ).GetString(name); }

std::string MachineValue(const char* key, const char* name) {
  RegistryKey settings;
  settings.Open(HKEY_LOCAL_MACHINE, key, KEY_READ);
  return settings.GetString(name);
}

bool IsRegularFile(const std::string& path) { return std::filesystem::is_regular_file(path); }

// The web host's cached list of the info-band classes.
constexpr char kBarCache[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Discardable\\PostSetup\\"
    "Component Categories\\{00021493-0000-0000-C000-000000000046}";

// The lines of a run that name a library as it registers.
int RegisteredLines(const ProgramRun& run) {
  return static_cast<int>(std::count_if(run.lines.begin(), run.lines.end(),
                                        [](const auto& l) { return l.rfind("  /", 0) == 0; }));
}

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
  std::string Clippings() const { return home() + "/documents/ArkClippings"; }
  std::string FileManagerLine() const {
    return "Registered the .category file type and the file managers' actions in " + home() +
           "/share.";
  }
};

TEST_F(SetupTest, CreatesAPopulatedDatabaseAndASecondRunOnlyRegisters) {
  // A web host's cached list of bands, which the explorer bar's installation clears.
  HKEY cache = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (std::string(kBarCache) + "\\Enum").c_str(), 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &cache, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(cache);
  ProgramRun first = RunSetup();
  ASSERT_EQ(first.exitCode, 0) << ::testing::PrintToString(first.lines);
  ASSERT_GE(first.lines.size(), 13u) << ::testing::PrintToString(first.lines);
  EXPECT_THAT(std::vector<std::string>(first.lines.begin(), first.lines.begin() + 11),
              ElementsAre(StartsWith("Registered "), StartsWith("Registered the database server "),
                          "Installed the explorer bar for the web host's side bar.",
                          StartsWith("Pointed the page style and documents at "),
                          "Web clippings are kept in " + Clippings() + ".",
                          StartsWith("Registered the browser "),
                          StartsWith("Registered the web host "),
                          StartsWith("Put the database management into the desktop's settings "),
                          FileManagerLine(),
                          "Creating the category database in " + DefaultFolder() + ".",
                          "The database is being initialized..."));
  EXPECT_EQ(first.lines.back(), "The database has been initialized.");
  EXPECT_GE(RegisteredLines(first), 10);
  // The web clippings folder in the documents folder, and the browser's desktop entry for
  // tamsel: links, inside the home.
  EXPECT_TRUE(IsDirectory(Clippings()));
  EXPECT_TRUE(IsRegularFile(home() + "/share/applications/tamsel.desktop"));
  EXPECT_TRUE(IsRegularFile(home() + "/share/applications/mimeapps.list"));
  // The database management in the desktop's settings, and the upgrade program.
  EXPECT_TRUE(IsRegularFile(home() + "/share/applications/tamsel-database.desktop"));
  EXPECT_TRUE(IsRegularFile(home() + "/share/applications/tamsel-update.desktop"));
  EXPECT_TRUE(IsRegularFile(home() + "/share/icons/hicolor/48x48/apps/StorePanel-0.png"));
  // The web host's entry claims no MIME type; the browser serves ArkBrowser; the explorer bar is
  // registered and its installation ran.
  const std::string webHost = ReadWholeFile(home() + "/share/applications/tamsel-web.desktop")
                                  .value_or("");
  EXPECT_NE(webHost.find("Name=Tamsel Web\n"), std::string::npos) << webHost;
  EXPECT_NE(webHost.find("Exec=" + tamsel::testing::Canonical(TAMSEL_WEB_PATH) + " %u\n"),
            std::string::npos)
      << webHost;
  EXPECT_EQ(webHost.find("MimeType"), std::string::npos) << webHost;
  EXPECT_EQ(tamsel::testing::ReadText(
                "CLSID\\{B17E81E0-82B0-11D4-BDA4-00C0F01CA6A0}\\LocalServer32", nullptr),
            tamsel::testing::Canonical(TAMSEL_PROGRAM_PATH));
  EXPECT_EQ(tamsel::testing::ReadText("Tamsel Explorer Bar\\CLSID", nullptr),
            "{27B81292-9F6B-4D2D-972A-F62B701486A3}");
  EXPECT_FALSE(
      tamsel::testing::KeyExists(std::string(kBarCache) + "\\Enum", HKEY_CURRENT_USER));

  EXPECT_EQ(RecordValue("Path"), DefaultFolder());
  EXPECT_EQ(RecordValue("Desc"), "The category database of the current user.");
  EXPECT_NE(guid(RecordValue("GUID")), GUID_NULL);
  EXPECT_EQ(WebClippingsPath(), Clippings());
  EXPECT_TRUE(IsDirectory(DefaultFolder()));
  EXPECT_FALSE(IsCreateIncomplete(DefaultFolder()));
  ExpectPopulated();
  StopServer();
  // The pages' settings name the installed style sheet, images and documents folders; the
  // install record names the library folder population registers from.
  EXPECT_TRUE(IsRegularFile(MachineValue("Software\\Orvale\\Style", "summaryCSS")));
  EXPECT_TRUE(
      IsRegularFile(MachineValue("Software\\Orvale\\Style", "summaryImgRoot") + "/tamsel.gif"));
  EXPECT_TRUE(IsDirectory(MachineValue("Software\\Orvale\\AppInstall", "Manual docs")));
  EXPECT_TRUE(IsDirectory(MachineValue("Software\\Orvale\\AppInstall", "StockDescription docs")));
  EXPECT_TRUE(IsRegularFile(MachineValue("Software\\Orvale\\AppInstall", "Tamsel programs") +
                            "/tamsel-components.list"));
  // The web host, where a .category file's web road goes.
  EXPECT_EQ(MachineValue("Software\\Orvale\\AppInstall", "Tamsel Web"),
            tamsel::testing::Canonical(TAMSEL_WEB_PATH));

  // The administration component is registered and made by its class id, never aggregated.
  Face<IStoreSteward> steward;
  EXPECT_EQ(CoCreateInstance(CLSID_SimpleStoreSteward, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(IStoreSteward), reinterpret_cast<void**>(&steward.p)),
            S_OK);
  EXPECT_FALSE(steward.IsEmpty());
  Face<IUnknown> inner;
  EXPECT_EQ(CoCreateInstance(CLSID_SimpleStoreSteward, steward.p, CLSCTX_INPROC_SERVER,
                             IID_IUnknown, reinterpret_cast<void**>(&inner.p)),
            CLASS_E_NOAGGREGATION);
  EXPECT_TRUE(inner.IsEmpty());
  EXPECT_EQ(tamsel::testing::ReadText("Pellin.SimpleStoreSteward\\CLSID", nullptr),
            GuidToString(CLSID_SimpleStoreSteward));

  const std::string databaseID = RecordValue("GUID");
  const auto files = FolderPicture(DefaultFolder());
  ProgramRun second = RunSetup();
  ASSERT_EQ(second.exitCode, 0) << ::testing::PrintToString(second.lines);
  EXPECT_THAT(
      second.lines,
      ElementsAre(StartsWith("Registered "), StartsWith("Registered the database server "),
                  "Installed the explorer bar for the web host's side bar.",
                  StartsWith("Pointed the page style and documents at "),
                  "Web clippings are kept in " + Clippings() + ".",
                  StartsWith("Registered the browser "), StartsWith("Registered the web host "),
                  StartsWith("Put the database management into the desktop's settings "),
                  FileManagerLine(),
                  "The category database in " + DefaultFolder() + " exists; nothing to create."));
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);
  EXPECT_EQ(RecordValue("GUID"), databaseID);
  EXPECT_EQ(FolderPicture(DefaultFolder()), files);
}

// A population that failed or was interrupted leaves the flag: the next run populates again.
TEST_F(SetupTest, PopulatesAgainADatabaseWhosePopulationDidNotFinish) {
  const std::string folder = home() + "/elsewhere/Category database";
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(folder));
  CreateEmptyFile(folder + "/CreateIncomplete");

  ProgramRun run = RunSetup();
  ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
  EXPECT_THAT(run.lines, Contains("The category database in " + folder +
                                  " was not completely populated; populating it again."));
  EXPECT_EQ(run.lines.back(), "The database has been initialized.");
  EXPECT_EQ(RecordValue("Path"), folder);
  EXPECT_FALSE(IsCreateIncomplete(folder));
  ExpectPopulated();
  StopServer();
}

// Killed while it populates, the setup program leaves the record and the flag; the next run
// populates the database again, and the one after finds it ready.
TEST_F(SetupTest, AKillDuringPopulationLeavesTheFlagAndTheNextRunPopulatesAgain) {
  {
    tamsel::testing::ChildProcess setup(TAMSEL_SETUP_PATH, {}, /*withErrors=*/true);
    ASSERT_TRUE(setup.Started());
    setup.CloseInput();
    bool populating = false;
    while (std::optional<std::string> line = setup.ReadLine()) {
      if (line->rfind("  /", 0) != 0) continue;
      kill(setup.pid(), SIGKILL);
      populating = true;
      break;
    }
    ASSERT_TRUE(populating);
    ASSERT_TRUE(setup.Wait());
  }
  EXPECT_EQ(RecordValue("Path"), DefaultFolder());
  EXPECT_TRUE(IsCreateIncomplete(DefaultFolder()));

  ProgramRun again = RunSetup();
  ASSERT_EQ(again.exitCode, 0) << ::testing::PrintToString(again.lines);
  EXPECT_THAT(again.lines, Contains("The category database in " + DefaultFolder() +
                                    " was not completely populated; populating it again."));
  EXPECT_FALSE(IsCreateIncomplete(DefaultFolder()));
  ExpectPopulated();
  StopServer();

  ProgramRun last = RunSetup();
  ASSERT_EQ(last.exitCode, 0) << ::testing::PrintToString(last.lines);
  EXPECT_EQ(last.lines.back(),
            "The category database in " + DefaultFolder() + " exists; nothing to create.");
}

// A server program whose path holds a blank is still started by activation; a path the command
// line cannot carry is refused.
TEST_F(SetupTest, TheServerProgramIsRegisteredAsACommandLine) {
  std::string failure;
  ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/database"));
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
