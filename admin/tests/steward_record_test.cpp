// The steward's record: writing it, the setters that keep an existing record's id and folder,
// and the default folders of the database and the clippings.
#include <gtest/gtest.h>

#include "Common/COM/guid.h"
#include "Common/PrimaryDB.h"
#include "Common/tests/report_fixture.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/InstallRecord.h"
#include "admin/shared/Population.h"
#include "admin/shared/StewardRecord.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"
#include "testsupport/populate_database.h"

namespace {

const GUID kRecorded = MakeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

class StewardRecordTest : public commontest::ReportTest {};

TEST_F(StewardRecordTest, WritesTheRecordFromTheSteward) {
  StewardRecord steward(kRecorded);
  steward.description = "Mine";
  steward.path = home() + "/db";
  EXPECT_TRUE(steward.WriteRecord());
  EXPECT_EQ(PrimaryDBGuid(), kRecorded);
  EXPECT_EQ(PrimaryDBDesc(), "Mine");
  EXPECT_EQ(PrimaryDBPath().Text(), home() + "/db");
}

// A steward made by the class factory holds a new id and no path: its setters must not rewrite
// the user's record with them, and must write nothing where there is no record.
TEST_F(StewardRecordTest, TheSettersKeepTheRecordsIdAndFolder) {
  StewardRecord fresh{guid()};
  fresh.SetName("Other");
  fresh.SetDescription("Other");
  EXPECT_FALSE(PrimaryDBRegExists());

  WritePrimaryDBRecord(kRecorded, "The category database of the current user.", home() + "/db");
  StewardRecord steward{guid()};
  steward.SetName("Renamed");
  EXPECT_EQ(PrimaryDBGuid(), kRecorded);
  EXPECT_EQ(PrimaryDBPath().Text(), home() + "/db");
  EXPECT_EQ(PrimaryDBDesc(), "The category database of the current user.");
  steward.SetDescription("My clips");
  EXPECT_EQ(PrimaryDBGuid(), kRecorded);
  EXPECT_EQ(PrimaryDBPath().Text(), home() + "/db");
  EXPECT_EQ(PrimaryDBDesc(), "My clips");
  steward.SetDescription(nullptr);
  EXPECT_EQ(PrimaryDBDesc(), "");
}

// Creation makes the flag of an unfinished population before the record names the folder, and
// a record that cannot be written ends it before anything is populated: no record ever names a
// folder that looks populated but is not.
TEST_F(StewardRecordTest, ARecordThatCannotBeWrittenEndsCreationBeforePopulation) {
  const std::string database = home() + "/parent/Category database";
  tamsel::testing::RecordingPopulationWindow window;
  StewardRecord steward(kRecorded);
  const WriteFaultHook previous = SetWriteFaultHook(
      [](const std::string& path) { return path.find("/registry/") != std::string::npos; });
  EXPECT_THROW(
      CreateDatabase(steward, DOSPathString(database), DOSPathString(home() + "/clips"), window),
      RecordWriteError);
  SetWriteFaultHook(previous);
  EXPECT_TRUE(IsCreateIncomplete(database));
  EXPECT_FALSE(PrimaryDBPathRegExists());
  EXPECT_FALSE(IsDirectory(home() + "/clips"));
  EXPECT_TRUE(window.states.empty());
  ASSERT_EQ(Boxes().size(), 1u);  // the registry error, told by the record
  EXPECT_NE(Boxes()[0].text.find("Accessing the registry failed"), std::string::npos);
}

TEST_F(StewardRecordTest, DefaultFoldersOfDatabaseAndClippings) {
  const std::string appData = ApplicationDataFolder();
  EXPECT_EQ(appData, DataFolder());
  EXPECT_EQ(DocumentsFolder(), home() + "/documents");
  EXPECT_EQ(DefaultDatabaseParent(), appData);
  EXPECT_EQ(DatabaseFolderIn(appData).Text(), appData + "/Orvale/Category database");
  EXPECT_EQ(DatabaseFolderIn(appData + "/Orvale").Text(), appData + "/Orvale/Category database");
  EXPECT_EQ(DatabaseFolderIn("/data").Text(), "/data/Category database");
  EXPECT_EQ(ClippingsFolderIn("/data").Text(), "/data/ArkClippings");

  EXPECT_EQ(DefaultClippingsParent(), home() + "/documents");
  SetWebClippingsPath("/e/Clips/ArkClippings");
  EXPECT_EQ(DefaultClippingsParent(), "/e/Clips");
}

TEST_F(StewardRecordTest, TheInstallRecordsFoldersByTheWordsInTheirNames) {
  RegistryKey record;
  record.Create(HKEY_LOCAL_MACHINE, kInstallRecordKey, KEY_ALL_ACCESS);
  record.SetString("Main Programs", "/a");
  record.SetString("MainPrograms", "/b");
  record.SetString("Help docs", "/c");
  record.SetString("Shared programs and docs", "/d");
  EXPECT_EQ(InstallRecordFolders(kProgramsWord), (std::vector<std::string>{"/a", "/d"}));
  EXPECT_EQ(InstallRecordFolders(kDocsWord), (std::vector<std::string>{"/c", "/d"}));
}

}  // namespace
