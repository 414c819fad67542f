// Backup, restoration, purge and destruction of a real database, in the test's process, with the
// real server: what each leaves of the database, its record and the backup, what each refuses,
// and what a failure in the middle leaves.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/COM/guid.h"
#include "Common/DatabaseLock.h"
#include "Common/files/DatabaseSiblings.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/DatabaseRemoval.h"
#include "admin/shared/DatabaseRestore.h"
#include "admin/shared/FolderMoves.h"
#include "admin/shared/WizardLock.h"
#include "admin/tests/database_fixture.h"
#include "admin/tests/recording_operation_window.h"
#include "testsupport/component_library.h"

namespace admintest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class OperationsTest : public DatabaseTest {
 protected:
  // Messages go to the recording popup manager: no windows in this process.
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(RECORDING_POPUPS_PATH),
                                              "DllRegisterServer"),
              S_OK);
    setenv("RECORDED_POPUPS", Popups().c_str(), 1);
  }
  std::string Popups() const { return home() + "/popups"; }

  std::string Backups() const { return home() + "/backups"; }
  std::string NewDatabase() const { return home() + "/data/Category database"; }

  // A backup named `name` in Backups(), made in this process.
  std::string BackUp(const std::string& name) {
    CreateDirectories(Backups());
    RecordingOperationWindow window;
    BackUpDatabase(Backups(), name, window);
    EXPECT_THAT(window.states, ElementsAre(kBackupCopying, kBackupDone));
    return Backups() + "/" + name;
  }

  RestoreRequest RequestFor(const std::string& backup) {
    RestoreRequest request;
    request.backupFolder = backup;
    EXPECT_EQ(CheckChosenBackup(backup, &request.backupId), "");
    request.newDatabaseFolder = NewDatabase();
    request.clippingsFolder = home() + "/documents/ArkClippings";
    return request;
  }

  // Nothing the operations mark is left beside the database folder.
  void ExpectNoLeftovers(const std::string& database) {
    for (const std::string& sibling : MarkedSiblings(database))
      EXPECT_FALSE(Exists(sibling)) << sibling;
  }

  static std::string RecordValue(const char* name) {
    return PrimaryDBRegExists() && OpenPrimaryDBKey(KEY_READ).HasValue(name)
               ? OpenPrimaryDBKey(KEY_READ).GetString(name)
               : std::string();
  }
};

TEST_F(OperationsTest, BackupDestroyAndRestoreGiveTheSameTreeWithTheBackupsId) {
  AddCategories("Kept ", 3);
  StopServer();
  const std::vector<std::string> tree = Tree();
  ASSERT_THAT(tree, ::testing::Contains(HasSubstr("Kept 2")));
  const std::string id = RecordValue("GUID");

  const std::string backup = BackUp("first backup");
  EXPECT_EQ(LastBackupPath(), backup);
  FolderPicture copied = PictureOf(backup);
  ASSERT_EQ(copied.count(kBackupPropsFile), 1u);
  const std::string props = copied[kBackupPropsFile].bytes;
  copied.erase(kBackupPropsFile);
  EXPECT_TRUE(SamePicture(copied, PictureOf(Database())));
  EXPECT_EQ(props, BackupPropsText("Primary", "The category database of the current user.",
                                   guid(id), Database()));
  EXPECT_FALSE(Exists(BackupCopyFolder(Backups(), "first backup")));
  EXPECT_EQ(TreeOfBackup(backup), tree);

  RecordingOperationWindow destroying;
  DestroyDatabase(false, destroying);
  EXPECT_THAT(destroying.states, ElementsAre(kPurgeRemoving, kPurgeDone));
  EXPECT_FALSE(PrimaryDBRegExists());
  EXPECT_FALSE(Exists(Database()));
  ExpectNoLeftovers(Database());
  EXPECT_EQ(LastBackupPath(), backup);  // the box was not checked

  RecordingOperationWindow restoring;
  RestoreDatabase(RequestFor(backup), restoring);
  EXPECT_THAT(restoring.states, ElementsAre(kRestoreCopying, kRestoreDone));
  EXPECT_EQ(RecordValue("GUID"), id);
  EXPECT_EQ(RecordValue("Path"), NewDatabase());
  EXPECT_FALSE(Exists(NewDatabase() + "/" + kBackupPropsFile));
  EXPECT_TRUE(SamePicture(PictureOf(NewDatabase()), copied));
  EXPECT_EQ(WebClippingsPath(), home() + "/documents/ArkClippings");
  ExpectNoLeftovers(NewDatabase());
  EXPECT_EQ(Tree(), tree);
  EXPECT_EQ(PictureOf(backup).size(), copied.size() + 1);  // the backup is never changed
}

// Over a database, the restoration swaps in a checked copy and removes the old files; the record
// stays as it was. Where the file system cannot exchange two folders, two renames do it.
TEST_F(OperationsTest, RestoringOverADatabaseReplacesItsFilesAndKeepsTheRecord) {
  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchanged" : "two renames");
    SetFolderExchangeForTesting(exchange);
    const std::vector<std::string> before = Tree();
    const std::string backup = BackUp(exchange ? "exchanged" : "renamed");
    AddCategories(exchange ? "Later " : "Later still ", 2);
    StopServer();
    ASSERT_NE(Tree(), before);
    const std::string id = RecordValue("GUID"), desc = RecordValue("Desc");

    RecordingOperationWindow window;
    RestoreDatabase(RequestFor(backup), window);
    EXPECT_THAT(window.states, ElementsAre(kRestoreCopying, kRestoreRemoving, kRestoreDone));
    EXPECT_TRUE(window.messages.empty()) << window.messages.front();
    EXPECT_EQ(RecordValue("GUID"), id);
    EXPECT_EQ(RecordValue("Desc"), desc);
    EXPECT_EQ(RecordValue("Path"), Database());
    EXPECT_FALSE(Exists(Database() + "/" + kBackupPropsFile));
    ExpectNoLeftovers(Database());
    EXPECT_EQ(Tree(), before);
  }
  SetFolderExchangeForTesting(true);
}

TEST_F(OperationsTest, PurgeRemovesTheFolderAndKeepsTheRecord) {
  const std::string id = RecordValue("GUID");
  RecordingOperationWindow window;
  PurgeDatabase(window);
  EXPECT_THAT(window.states, ElementsAre(kPurgeRemoving, kPurgeDone));
  EXPECT_FALSE(Exists(Database()));
  ExpectNoLeftovers(Database());
  EXPECT_EQ(RecordValue("GUID"), id);
  EXPECT_EQ(RecordValue("Path"), Database());
  EXPECT_FALSE(PrimaryDBPathExists());
  // Purging again finds nothing and keeps the record.
  RecordingOperationWindow again;
  PurgeDatabase(again);
  EXPECT_EQ(RecordValue("Path"), Database());
}

TEST_F(OperationsTest, DestroyingWithTheBoxCheckedRemovesTheWholeCuratorKey) {
  BackUp("a backup");
  ASSERT_TRUE(WebClippingsRegExists());
  RecordingOperationWindow window;
  DestroyDatabase(true, window);
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
  EXPECT_FALSE(user.KeyPathExists("Software\\Orvale\\Curator"));
  EXPECT_FALSE(Exists(Database()));
  // The clippings folder and the backup stay.
  EXPECT_TRUE(Exists(Backups() + "/a backup/" + kBackupPropsFile));
  // A folder deleted by hand: the destruction finds nothing and removes the record.
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Database(), false));
  RecordingOperationWindow byHand;
  DestroyDatabase(false, byHand);
  EXPECT_FALSE(PrimaryDBRegExists());
}

// A session open elsewhere: each operation names it in the notice, and nothing changes.
TEST_F(OperationsTest, ASessionOpenElsewhereIsNamedAndNothingChanges) {
  const std::vector<std::string> tree = Tree();
  tamsel::testing::ChildProcess holder(SESSION_HOLDER_PATH, {"Clip Holder"});
  ASSERT_EQ(holder.ReadLine(), "open");
  CreateDirectories(Backups());
  struct Case {
    const char* caption;
    std::function<void(OperationWindow&)> run;
  } cases[] = {
      {"Unable to back up the database.",
       [&](OperationWindow& w) { BackUpDatabase(Backups(), "in use", w); }},
      {"Unable to destroy the database.", [&](OperationWindow& w) { PurgeDatabase(w); }},
      {"Unable to destroy the database.", [&](OperationWindow& w) { DestroyDatabase(true, w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    tamsel::testing::RemoveTree(Popups());
    RecordingOperationWindow window;
    EXPECT_THROW(c.run(window), CancelException);
    const std::string shown = ReadWholeFile(Popups()).value_or("");
    EXPECT_THAT(shown, ::testing::StartsWith(std::string(c.caption) + "\n0x10\n"));
    EXPECT_THAT(shown, HasSubstr("<li>Clip Holder</li>"));
    EXPECT_TRUE(window.states.empty());
  }
  holder.CloseInput();
  EXPECT_TRUE(holder.Wait());
  EXPECT_TRUE(PrimaryDBRegExists());
  EXPECT_FALSE(Exists(Backups() + "/in use"));
  StopServer();
  EXPECT_EQ(Tree(), tree);
}

// The store does not boot while the administration holds the database lock, and does once it
// lets go; the administration does not get it while a store holds it.
TEST_F(OperationsTest, TheStoreAndTheAdministrationShareTheDatabaseLock) {
  {
    std::unique_ptr<FileLock> hold = HoldDatabase(true, 0);
    ASSERT_TRUE(hold);
    EXPECT_TRUE(Tree().empty());
  }
  Face<ICurator> server = Server();
  ASSERT_FALSE(server.IsEmpty());
  Face<ICategory> root;
  ASSERT_EQ(server->GetRootCategory(&root.p), S_OK);
  EXPECT_FALSE(HoldDatabase(true, 0));
  root.Release();
  server.Release();
  StopServer();
  EXPECT_TRUE(HoldDatabase(true, 0));
  EXPECT_FALSE(Tree().empty());
}

TEST_F(OperationsTest, OneWizardPerUserAtATime) {
  WizardLock first;
  EXPECT_TRUE(first.Held());
  WizardLock second;
  EXPECT_FALSE(second.Held());
}

}  // namespace
}  // namespace admintest
